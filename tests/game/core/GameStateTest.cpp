#include <gtest/gtest.h>

#include "support/GameFixture.h"
#include "support/TraceCapture.h"

using namespace game;
using States = Game::States;

namespace {

class GameState : public gametest::GameFixture {
protected:
    void SetUp() override {
        WriteMaps(3);
        Build();
    }
};

TEST_F(GameState, FirstFrameEntersHomeAndBuildsTheLevelMap) {
    EXPECT_EQ(gameC->map(), nullptr);
    scene->Frame(1.0f / 60);
    EXPECT_EQ(gameC->state(), States::Home);
    ASSERT_NE(gameC->map(), nullptr);
    EXPECT_EQ(&gameC->map()->object().transform().parent()->object(), &gameC->object());
    EXPECT_EQ(CurrentMapLevel(), "Level0");
    EXPECT_EQ(racer->resetCount(), 1);
}

TEST_F(GameState, SameStateTwiceIsIgnoredAndHomeTwiceDoesNotRebuild) {
    scene->Frame(1.0f / 60);
    int events = 0;
    gameC->onStateChange().Add([&](States) { ++events; });
    Map* before = gameC->map();
    gameC->setState(States::Home);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(gameC->map(), before);
}

TEST_F(GameState, WinAndLoseActOnlyWhilePlaying) {
    enginetest::TraceCapture trace;
    scene->Frame(1.0f / 60);
    gameC->Win();
    gameC->Lose();
    EXPECT_EQ(gameC->state(), States::Home);
    EXPECT_TRUE(trace.Lines("sound").empty());
    gameC->setState(States::Playing);
    gameC->Lose();
    gameC->Win();  // the first arrival decided
    EXPECT_EQ(gameC->state(), States::Lose);
    auto sounds = trace.Lines("sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["name"], "Lose");
    EXPECT_EQ(data->GetLevel(), 1);
}

TEST_F(GameState, WinAdvancesLevelAndHomeThenPlayingRebuildsForIt) {
    scene->Frame(1.0f / 60);
    gameC->setState(States::Playing);
    EXPECT_TRUE(sdk->HasGameStarted);
    gameC->Win();
    EXPECT_EQ(gameC->state(), States::Win);
    EXPECT_EQ(data->GetLevel(), 2);
    EXPECT_FALSE(sdk->HasGameStarted);
    EXPECT_EQ(res->mapLast(), nullptr);
    gameC->setState(States::Home);
    gameC->setState(States::Playing);
    EXPECT_EQ(CurrentMapLevel(), "Level1");
    scene->Frame(1.0f / 60);
    EXPECT_EQ(scene->FindObjectsOfType<Map>().size(), 1u);  // the old map is gone at frame end
}

TEST_F(GameState, ListenersRunFirstAndAReentrantChangeFinishesBeforeTheOuterActions) {
    scene->Frame(1.0f / 60);
    std::vector<std::string> seen;
    gameC->onStateChange().Add([&](States s) {
        seen.push_back(std::string("event:") + Game::StateName(s) + " now " + Game::StateName(gameC->state()));
        if (s == States::Lose) gameC->setState(States::Home);
    });
    gameC->setState(States::Playing);
    gameC->setState(States::Lose);
    std::vector<std::string> expected = {"event:Playing now Playing", "event:Lose now Lose", "event:Home now Home"};
    EXPECT_EQ(seen, expected);
    // The outer Lose actions ran last: the state stays what the inner change set.
    EXPECT_EQ(gameC->state(), States::Home);
}

TEST_F(GameState, SecondGameRemovesItselfButTakesTheRegistrySlot) {
    auto* second = scene->CreateObject("Game2")->AddComponent<Game>();
    engine::Ref<Game> r(second);
    EXPECT_EQ(Game::instance(), gameC);
    EXPECT_EQ(second->game(), second);
    scene->Frame(1.0f / 60);
    EXPECT_FALSE(r);
    // The removed second must not empty the slot the first still holds.
    EXPECT_EQ(Game::instance(), gameC);
    EXPECT_TRUE(engine::Ref<engine::SceneObject>(&scene->Find("Game2")->transform().object()));
}

}  // namespace
