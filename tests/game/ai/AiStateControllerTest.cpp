/*
 * Checks how an AI racer's controller starts, follows destinations and paths, changes state and
 * ends its race. A test builds the arena, calls Begin with a game state and then adds the racer.
 * Home keeps the AI waiting so that steering can be watched alone, while Playing lets the racer
 * start once its delay is over. Step and RunSeconds move the scene on, and the results are read
 * straight from the controller.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics/CharacterMotor.h"
#include "game/ai/AIPlayer.h"
#include "game/ai/MovementController.h"
#include "tests/game/ai/AiFixture.h"

using namespace game;

namespace game {
// Test parameters read as state names.
static void PrintTo(Game::States s, std::ostream* os) { *os << Game::StateName(s); }
}  // namespace game
using engine::Vector3;

namespace {

class AiController : public aitest::AiFixture {};

/// Counts entries and exits.
class ProbeState : public State {
public:
    // Counted apart from currentState, so a refused change that still ran OnExit would show up.
    int enters = 0, exits = 0;
    void OnEnter(StateController& c) override {
        State::OnEnter(c);
        ++enters;
    }
    void OnExit() override { ++exits; }
    const char* name() const override { return "Probe"; }
};

// With delays of 0.8 s and 1.6 s the checks fall at 0.7 s (before the first), 0.9 s (between the
// two) and 1.7 s (after both). currentState stays null until the delay is over.
TEST_F(AiController, ARacerCreatedWhilePlayingStartsAfterItsOwnDelay) {
    BuildArena();
    Begin(Game::States::Playing);
    StateController* early = AddAi(Team::Blue, {-3, 0.05f, 0}, 0.8f);
    StateController* late = AddAi(Team::Green, {3, 0.05f, 0}, 1.6f);
    scene->RunSeconds(0.7f);
    EXPECT_EQ(early->currentState, nullptr);
    scene->RunSeconds(0.2f);
    EXPECT_NE(early->currentState, nullptr);
    EXPECT_EQ(late->currentState, nullptr);
    scene->RunSeconds(0.8f);
    EXPECT_NE(late->currentState, nullptr);
}

TEST_F(AiController, ADestinationIsReachedWithinTheThresholdOnTheGroundPlane) {
    BuildArena();
    Begin(Game::States::Home);  // the AI waits: nothing but steering runs
    StateController* ai = AddAi(Team::Blue, {0, 0.05f, 0});
    Step(30);
    const struct {
        float distance;
        bool reached;
    } cases[] = {{0.25f, true}, {0.26f, false}, {0.1f, true}, {1.0f, false}};
    for (auto c : cases) {
        // Read afresh for each case, so the distance counts from where the racer stands now. The 3
        // m of height would put even the 0.1 m case out of reach if it were measured.
        Vector3 at = ai->transform().position();
        ai->SetDestination(at + Vector3{c.distance, 3, 0}, 0, true);  // height does not count
        Step(2);
        EXPECT_EQ(ai->hasReachedDestination(), c.reached) << c.distance;
    }
}

TEST_F(AiController, PathsOfFewerThanTwoPointsAreIgnoredAndTheFirstPointIsSkipped) {
    BuildArena();
    Begin(Game::States::Home);
    StateController* ai = AddAi(Team::Blue, {0, 0.05f, 0});
    Step(2);
    ai->SetDestination({5, 0, 5}, 3, true);
    // A single point makes no path: the earlier destination must survive the call.
    ai->SetDestinationPath(std::vector<Vector3>{{9, 0, 9}}, 3, true);
    EXPECT_EQ(ai->destination(), (Vector3{5, 0, 5}));
    EXPECT_FALSE(ai->hasPath());
    // The racer heads for the second point at once. The point being walked to is not counted in
    // remainingWaypoints, hence 0.
    ai->SetDestinationPath(std::vector<Vector3>{{0, 0, 0}, {-4, 0, 2}}, 3, true);
    EXPECT_EQ(ai->destination(), (Vector3{-4, 0, 2}));
    EXPECT_EQ(ai->remainingWaypoints(), 0);
}

TEST_F(AiController, AfterTheLastWaypointTheNextStepClearsThePathAndTheRacerStands) {
    BuildArena();
    Begin(Game::States::Home);
    StateController* ai = AddAi(Team::Blue, {0, 0.05f, 0});
    Step(10);
    Vector3 at = ai->transform().position();
    // Its own position goes in first because that point is skipped, which leaves one leg of 2 m
    // along z.
    ai->SetDestinationPath(std::vector<Vector3>{at, at + Vector3{0, 0, 2}}, 4, true);
    scene->RunSeconds(1.5f);
    EXPECT_TRUE(ai->hasReachedDestination());
    EXPECT_FALSE(ai->hasPath());
    EXPECT_LT(ai->rigidbody()->velocity().magnitude(), 0.05f);
    EXPECT_NEAR(ai->transform().position().z, at.z + 2, 1.0f);  // slides to a halt
}

class AiControllerAtTheEnd : public AiController, public ::testing::WithParamInterface<Game::States> {};

TEST_P(AiControllerAtTheEnd, RefusesAStateChangeAndGivesNoExit) {
    BuildArena();
    Begin(Game::States::Playing);
    StateController* ai = AddAi(Team::Blue, {0, 0.05f, 0});
    Step(2);
    ProbeState probe;
    ai->ChangeState(probe);
    EXPECT_EQ(probe.enters, 1);
    gameC->setState(GetParam());
    // With the race lost or won the change is dropped whole: the probe stays current and gets no
    // OnExit.
    ai->ChangeState(ai->searchingForPlankState);
    EXPECT_EQ(ai->currentState, &probe);
    EXPECT_EQ(probe.exits, 0);
    EXPECT_TRUE(ai->isStopped);
}

INSTANTIATE_TEST_SUITE_P(AiController, AiControllerAtTheEnd,
                         ::testing::Values(Game::States::Lose, Game::States::Win),
                         [](const auto& info) { return std::string(Game::StateName(info.param)); });

TEST_F(AiController, ARacerThatWinsStopsAndSaysSo) {
    BuildArena();
    Begin(Game::States::Playing);
    StateController* ai = AddAi(Team::Blue, {0, 0.05f, 0});
    Step(2);
    ai->AIPlayer->PlayerWin();
    EXPECT_TRUE(ai->isStopped);
    EXPECT_TRUE(ai->hasWon());
}

TEST_F(AiController, TheRacerTemplateWiresBodyMotorControllerAndCharacter) {
    BuildArena();
    Begin(Game::States::Home);
    StateController* ai = AddAi(Team::Yellow, {0, 0.05f, 0});
    Step(2);
    auto* player = ai->GetComponent<AIPlayer>();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(ai->rigidbody(), nullptr);
    EXPECT_FALSE(ai->rigidbody()->isKinematic());
    EXPECT_TRUE(ai->rigidbody()->freezeRotation());
    ASSERT_NE(player->Motor(), nullptr);
    EXPECT_FALSE(player->Motor()->enabled());  // only the jump skill turns it on
    // The motor must call back into the racer's own controller, and that controller must share the
    // player's animator.
    EXPECT_EQ(player->Motor()->controller(), player->controller.get());
    EXPECT_NE(player->character(), nullptr);
    EXPECT_NE(player->animator(), nullptr);
    EXPECT_EQ(player->controller->animator.get(), player->animator());
    EXPECT_EQ(ai->object().layer(), resources->layers().NameToLayer("RacerYellow"));
    EXPECT_EQ(ai->team(), Team::Yellow);
}

}  // namespace
