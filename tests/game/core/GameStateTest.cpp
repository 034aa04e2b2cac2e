/*
 * Checks the Game state machine: what each transition does, which requests it ignores and in what
 * order its steps run. The first tests use the real game from the fixture and look at the state,
 * map, level and traced sounds. The last one replaces the screens, stage and SDK with versions
 * that write to one shared CallLog, so calls to different collaborators can be compared as a
 * single sequence. Home is entered by the first frame, so the tests of later transitions run one
 * frame before they start.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/core/IGameStage.h"
#include "game/core/ISdkCalls.h"
#include "game/core/Installed.h"
#include "support/GameFixture.h"
#include "support/TraceCapture.h"

using namespace game;
using States = Game::States;

namespace {

// SetUp builds the game but runs no frame, so a test starts with no map and can observe the first
// entry into Home.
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
    // Home is already the current state, so neither the listener nor the map building may run; a
    // rebuild would show as a different map pointer.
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
    // Lose leaves Playing, so the Win that follows is ignored: one sound is played and the level
    // stays 1.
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
    // Win drops the remembered map, which lets the next Home choose again. The level is now 2 and
    // maps count from 0, so Level1 is expected below.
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
        // The state is recorded inside the listener to show that it has already changed when
        // listeners are told.
        seen.push_back(std::string("event:") + Game::StateName(s) + " now " + Game::StateName(gameC->state()));
        if (s == States::Lose) gameC->setState(States::Home);
    });
    // For Lose, the listener switches to Home before the outer call has done its own work, so the
    // Home event arrives while the Lose transition is still unfinished.
    gameC->setState(States::Playing);
    gameC->setState(States::Lose);
    std::vector<std::string> expected = {"event:Playing now Playing", "event:Lose now Lose", "event:Home now Home"};
    EXPECT_EQ(seen, expected);
    // The outer Lose actions ran last: the state stays what the inner change set.
    EXPECT_EQ(gameC->state(), States::Home);
}

TEST_F(GameState, SecondGameRemovesItselfButTakesTheRegistrySlot) {
    auto* second = scene->CreateObject("Game2")->AddComponent<Game>();
    // The raw pointer dangles once the component is removed, so the check after the frame goes
    // through a Ref, which then tests false.
    engine::Ref<Game> r(second);
    EXPECT_EQ(Game::instance(), gameC);
    EXPECT_EQ(second->game(), second);
    scene->Frame(1.0f / 60);
    EXPECT_FALSE(r);
    // The removed second must not empty the slot the first still holds.
    EXPECT_EQ(Game::instance(), gameC);
    // Only the Game component is removed; the object that carried it stays in the scene.
    EXPECT_TRUE(engine::Ref<engine::SceneObject>(&scene->Find("Game2")->transform().object()));
}

// A transition's work above core, screens and SDK reports, written down in call order.
struct CallLog {
    std::vector<std::string> calls;
};

// Neither override calls the base class, so showing or hiding a screen only writes to the log. The
// log pointer must be set before the first transition, since both methods use it unchecked.
class LoggedScreen : public BVBehaviour {
public:
    CallLog* log = nullptr;
    void Display() override { log->calls.push_back("show " + object().name()); }
    void Hide() override { log->calls.push_back("hide " + object().name()); }
};

class LoggedStage final : public IGameStage {
public:
    explicit LoggedStage(CallLog& log) : _log(log) {}
    void ShowCharacterPreview(Game&, bool on) const override { Add(on ? "preview on" : "preview off"); }
    void ShowTouchInput(bool on) const override { Add(on ? "touch on" : "touch off"); }
    void DestroyMap(Map&) const override { Add("destroy map"); }
    // Builds nothing and returns an empty Ref, so the Home transition has to continue to the
    // player reset without a new map.
    engine::Ref<Map> InstantiateLevelMap(Game&) const override {
        Add("instantiate map");
        return nullptr;
    }
    void ForgetLevelMap(Game&) const override { Add("forget map"); }
    void ResetPlayer(Game&) const override { Add("reset player"); }

private:
    void Add(const char* call) const { _log.calls.emplace_back(call); }
    CallLog& _log;
};

// Queries and sound effects go on to the real implementation, so the game gets its usual answers.
// The two game reports are only logged and do not reach the real SDK calls.
class LoggedSdk final : public ISdkCalls {
public:
    LoggedSdk(CallLog& log, const ISdkCalls& real) : _log(log), _real(real) {}
    engine::Ref<BVManager> RootInstance() const override { return _real.RootInstance(); }
    bool IsTestBuild() const override { return _real.IsTestBuild(); }
    bool LogsResourceLoads() const override { return _real.LogsResourceLoads(); }
    bool CanPlayEffects(const BVManager& root) const override { return _real.CanPlayEffects(root); }
    void PlayEffect(const BVManager& root, const std::string& song, const SoundEffectSetup& s) const override {
        _real.PlayEffect(root, song, s);
    }
    void OnGameStarted(BVManager&, int level) const override {
        _log.calls.push_back("sdk started " + std::to_string(level));
    }
    void OnGameFinished(BVManager&, bool levelComplete, float) const override {
        _log.calls.push_back(levelComplete ? "sdk won" : "sdk lost");
    }

private:
    CallLog& _log;
    const ISdkCalls& _real;
};

// Puts a stand-in in place of an installed implementation for one test.
template <class I>
class Swap {
public:
    explicit Swap(const I& standIn) : _saved(Installed<I>()) { Installed<I>() = &standIn; }
    ~Swap() { Installed<I>() = _saved; }

private:
    const I* _saved;
};

TEST_F(GameState, EachTransitionDoesItsWorkAboveCoreInItsOrder) {
    // Entering Home for the first time happens before anything is replaced, so its calls stay out
    // of the log.
    scene->Frame(1.0f / 60);
    CallLog log;
    std::pair<engine::Ref<BVBehaviour>*, const char*> screens[] = {
        {&gameC->menuHome, "home"}, {&gameC->menuGame, "game"}, {&gameC->menuLose, "lose"}, {&gameC->menuWin, "win"}};
    for (auto [slot, name] : screens) {
        auto* screen = scene->CreateObject(name)->AddComponent<LoggedScreen>();
        screen->log = &log;
        *slot = screen;
    }
    ASSERT_NE(Installed<ISdkCalls>(), nullptr);
    LoggedStage stage(log);
    // The real implementation has to be read before the swap. Read afterwards, it would be this
    // logger itself, and each forwarded call would recurse without end.
    LoggedSdk sdkCalls(log, *Installed<ISdkCalls>());
    Swap<IGameStage> swapStage(stage);
    Swap<ISdkCalls> swapSdk(sdkCalls);

    const std::vector<std::string> hideAll = {"hide home", "hide game", "hide lose", "hide win"};
    // Joins the parts into one sequence, compares it with the whole log and then clears the log,
    // so each call covers only what happened since the previous one.
    auto expect = [&](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        EXPECT_EQ(log.calls, all);
        log.calls.clear();
    };
    gameC->setState(States::Playing);
    expect({{"preview off", "touch on", "sdk started 1"}, hideAll, {"show game"}});
    gameC->setState(States::Win);
    expect({{"forget map", "sdk won"}, hideAll, {"show win"}});
    gameC->setState(States::Home);
    // Home is the one transition here that hides and shows screens before its stage work; the
    // others make their stage and SDK calls first.
    expect({hideAll, {"show home", "preview on", "touch off", "destroy map", "instantiate map", "reset player"}});
    gameC->setState(States::Playing);
    // Playing was checked above and is needed here only because Lose acts from that state, so its
    // calls are dropped.
    log.calls.clear();
    gameC->setState(States::Lose);
    expect({{"sdk lost"}, hideAll, {"show lose"}});
}

}  // namespace
