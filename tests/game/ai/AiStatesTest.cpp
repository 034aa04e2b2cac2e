/*
 * Tests what an AI racer's states decide and which state follows which. Some tests call a
 * SearchingForPlankState directly while the game is in Home; others run in Playing, several with a
 * start delay of 100 s so that the racer does nothing until the test calls ChangeState. The state
 * that follows is read from currentState or, where the order matters, from the captured trace.
 * Targets such as nearestPlank and currentBridge are set before entering the state that walks to
 * them.
 */
#include <gtest/gtest.h>

#include "game/arena/PlankStack.h"
#include "support/TraceCapture.h"
#include "tests/game/ai/AiFixture.h"

using namespace game;
using engine::Vector3;

namespace {

class AiStates : public aitest::AiFixture {
protected:
    /// The states the racer entered, in order, from the trace.
    std::vector<std::string> Entered(enginetest::TraceCapture& trace, const std::string& racer) {
        // Keeps the order of the trace lines, so index 0 is the state the test asked for and index
        // 1 the racer's own next choice.
        std::vector<std::string> out;
        for (auto& j : trace.Lines("ai"))
            if (j["racer"] == racer) out.push_back(j["state"]);
        return out;
    }
};

TEST_F(AiStates, BuildingIsChosenByThePlanksCarried) {
    BuildArena();
    Begin(Game::States::Home);
    StateController* ai = AddAi(Team::Blue, {0, 0.05f, 0});
    Step(2);
    SearchingForPlankState s;
    // This state is used outside the controller's own set, so it is given its racer by hand before
    // it looks at the stack.
    s.stateController = ai;
    s._minPlankToBuild = 5;
    s._maxPlankToBuild = 10;
    const struct {
        int planks, rate;
        bool builds;
    } cases[] = {{4, 100, false}, {10, 0, true}, {12, 0, true}, {7, 0, false}, {7, 100, true}};
    // Below the minimum of 5 the racer does not build even at a rate of 100, and from the maximum
    // of 10 it builds even at 0. In between the rate decides: 7 planks give no at 0 and yes at
    // 100. Twenty draws show that these outcomes do not depend on luck.
    for (auto c : cases) {
        // Without clearing, the planks of the cases would add up: 4, then 14 instead of 10.
        ai->AIPlayer->stack->Clear();
        for (int i = 0; i < c.planks; ++i) ai->AIPlayer->PickUpPlank(AddPlank(Team::Blue, {20, 0, 20}));
        s._startBuildChanceRate = c.rate;
        for (int draw = 0; draw < 20; ++draw) EXPECT_EQ(s.ChooseIfGoToBuild(), c.builds) << c.planks << " " << c.rate;
    }
}

TEST_F(AiStates, TheNearestPlankOfTheRacersTeamIsChosenAndTiesGoToTheFirstListed) {
    BuildArena();
    Begin(Game::States::Home);
    StateController* ai = AddAi(Team::Blue, {0, 0.05f, 0});
    AddPlank(Team::Green, {0, 0.2f, 1}, zone);  // closer, but not Blue
    BridgePlank* first = AddPlank(Team::Blue, {3, 0.2f, 0}, zone);
    AddPlank(Team::Blue, {-3, 0.2f, 0}, zone);
    AddPlank(Team::Blue, {0, 0.2f, 8}, zone);
    Step(2);
    // Put back exactly on the centre line, since settling may have shifted the racer. The Blue
    // planks at x 3 and x -3 are then equally far, and only the order of listing can decide
    // between them.
    ai->transform().setPosition({0, 0.2f, 0});
    SearchingForPlankState s;
    s.stateController = ai;
    EXPECT_EQ(s.SearchForNearestPlank(), first);
}

class AiStuck : public AiStates, public ::testing::WithParamInterface<int> {};

// 0: walking to a plank, 1: to a bridge, 2: building, 3: into the next zone.
TEST_P(AiStuck, APenedRacerGoesBackToSearching) {
    BuildArena();
    AddBridge(Team::Blue, 4, {0, 0, 20}, zone->transform());
    Begin(Game::States::Playing);
    enginetest::TraceCapture trace;
    StateController* ai = AddAi(Team::Blue, {0, 0.05f, 0}, 100);  // started by hand
    // One carried plank is far below 100, so the search cannot send the racer off to build and
    // blur the second trace entry.
    ai->searchingForPlankState._minPlankToBuild = 100;
    ai->searchingForPlankState._maxPlankToBuild = 100;
    Pen({0, 0, 0});
    BridgePlank* target = AddPlank(Team::Blue, {0, 0.2f, 10}, zone);
    Step(30);  // settled on the floor, standing still
    ASSERT_EQ(ai->AIPlayer->currentMapZone(), zone);
    ASSERT_EQ(ai->AIPlayer->currentBridges.size(), 1u);
    ai->AIPlayer->PickUpPlank(AddPlank(Team::Blue, {0, 3, 0}));
    State* states[] = {&ai->moveTowardPlankState, &ai->moveTowardBridgeState, &ai->buildBridgeState,
                       &ai->moveTowardNextZoneState};
    State* s = states[GetParam()];
    // Both targets are set whichever state is under test, so the four cases share one setup.
    ai->nearestPlank = target;
    ai->currentBridge = ai->AIPlayer->currentBridges.front().get();
    ai->ChangeState(*s);
    // Frames run at 60 a second: the stuck time in frames, plus 12 to spare for the change to
    // happen.
    Step(12 + static_cast<int>(ai->_stuckTime * 60));  // the shipped tuning waits before calling it stuck
    auto entered = Entered(trace, ai->object().name());
    ASSERT_GE(entered.size(), 2u);
    EXPECT_EQ(entered[0], s->name());
    EXPECT_EQ(entered[1], "SearchingForPlank");
}

std::string StuckStateName(const ::testing::TestParamInfo<int>& info) {
    // Same order as the states array in APenedRacerGoesBackToSearching; the parameter indexes
    // both, so they must change together.
    static const char* const names[] = {"MoveTowardPlank", "MoveTowardBridge", "BuildBridge", "MoveTowardNextZone"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(AiStates, AiStuck, ::testing::Values(0, 1, 2, 3), StuckStateName);

// A waypoint just beside a running racer lies inside its turn: it circles the point at
// full speed for ever, never slow enough to count as stuck. Coming no nearer for the
// shipped time sends it back to searching (false: the same with that check off).
class AiCircling : public AiStates, public ::testing::WithParamInterface<bool> {};

TEST_P(AiCircling, ARacerCirclingAWaypointGoesBackToSearching) {
    const bool watchdog = GetParam();
    BuildArena();
    Begin(Game::States::Playing);
    enginetest::TraceCapture trace;
    StateController* ai = AddAi(Team::Blue, {0, 0.05f, 0}, 100);
    ASSERT_GT(ai->_noProgressTime, 0);
    // Taken before the check may be switched off below, so both runs last equally long.
    const float wait = ai->_noProgressTime + 1;
    if (!watchdog) ai->_noProgressTime = 0;
    BridgePlank* target = AddPlank(Team::Blue, {0, 0.2f, 40}, zone);
    Step(30);
    ai->nearestPlank = target;
    ai->ChangeState(ai->moveTowardPlankState);
    Step(30);  // running flat out toward the plank
    Vector3 at = ai->transform().position();
    // The first point is skipped, so the racer turns for the one 0.45 m to its side. That is
    // farther than the 0.25 m at which a destination counts as reached, so it has to be steered to
    // before the plank's turn comes.
    ai->SetDestinationPath(std::vector<Vector3>{at, at + Vector3{0.45f, 0, 0}, target->transform().position()}, 8,
                           true);
    Step(static_cast<int>(wait * 60));
    auto entered = Entered(trace, ai->object().name());
    if (watchdog) {
        ASSERT_GE(entered.size(), 2u);
        EXPECT_EQ(entered[1], "SearchingForPlank");
    } else {
        EXPECT_EQ(entered.size(), 1u) << "still circling";
        // Had the racer got past the waypoint, it would have run on toward the distant plank and
        // left this radius.
        EXPECT_LT(Vector3::Distance(ai->transform().position(), at), 1.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(AiStates, AiCircling, ::testing::Bool());

TEST_F(AiStates, APlankPickedByAnotherRacerSendsTheWalkerBackToSearching) {
    BuildArena();
    Begin(Game::States::Playing);
    StateController* ai = AddAi(Team::Blue, {0, 0.05f, 0}, 100);
    BridgePlank* target = AddPlank(Team::Blue, {0, 0.2f, 12}, zone);
    TeamPlayer* rival = AddRacer(Team::Blue, {20, 0, 20});
    Step(10);
    ai->nearestPlank = target;
    ai->ChangeState(ai->moveTowardPlankState);
    Step(5);
    // Rules out an earlier change, so the one below can come only from the rival's pickup.
    ASSERT_EQ(ai->currentState, &ai->moveTowardPlankState);
    // No frame is stepped after this: the walker must hear of the pickup and change state within
    // the call.
    target->Pickup(*rival);
    EXPECT_EQ(ai->currentState, &ai->searchingForPlankState);
}

TEST_F(AiStates, ARacerWalksToItsPlankAndPicksItUp) {
    BuildArena();
    Begin(Game::States::Playing);
    StateController* ai = AddAi(Team::Blue, {0, 0.05f, 0}, 0.1f);
    // With no wait before searching, the 4 s below go to the start delay of 0.1 s and a walk of
    // about 8.5 m.
    ai->searchingForPlankState._minDelayBeforeSearching = ai->searchingForPlankState._maxDelayBeforeSearching = 0;
    AddPlank(Team::Blue, {6, 0.2f, 6}, zone);
    scene->RunSeconds(4);
    EXPECT_EQ(ai->AIPlayer->stack->Count(), 1);
}

TEST_F(AiStates, ARacerWithoutAZoneWandersInTheNearestOne) {
    BuildArena();
    Begin(Game::States::Playing);
    StateController* ai = AddAi(Team::Blue, {0, 0.05f, 0}, 0.1f);
    Step(2);
    // Taken away by hand while the racer still stands inside the zone, so the search starts
    // without a current one.
    ai->AIPlayer->setCurrentMapZone(nullptr);
    ai->ChangeState(ai->searchingForPlankState);
    EXPECT_FALSE(ai->hasReachedDestination());
    Vector3 d = ai->destination();
    // The zone is 60 m wide and centred on the origin, so a target inside it on this measure is at
    // most 30 m out.
    EXPECT_LE(std::sqrt(d.x * d.x + d.z * d.z), 30.0f);
}

TEST_F(AiStates, WithEveryBridgeOfItsTeamFinishedARacerCrossesOne) {
    BuildArena();
    Bridge* done = AddBridge(Team::Blue, 1, {0, 0, 20}, zone->transform());
    Begin(Game::States::Playing);
    StateController* ai = AddAi(Team::Blue, {0, 0.05f, 0}, 100);
    Step(10);
    BridgePlank* p = AddPlank(Team::Blue, {0, 3, 0});
    // The bridge has one slot, so this plank fills it. The search then has no bridge of the team
    // left to build and must pick the finished one within the same ChangeState call.
    done->AddPlankToBridge(p, false);
    ASSERT_TRUE(done->IsFull());
    ai->ChangeState(ai->searchingForPlankState);
    EXPECT_EQ(ai->currentState, &ai->moveTowardBridgeState);
    EXPECT_EQ(ai->currentBridge.get(), done);
}

}  // namespace

namespace {

// Two racers from the shipped templates walk head-on into each other on their way to
// their finished bridges, each bridge behind the other racer. Stuck against each other,
// they step aside instead of re-entering a state every frame, and both get through.
TEST_F(AiStates, RacersPushingIntoEachOtherStepAsideAndGetThrough) {
    BuildArena();
    // The Blue racer starts at z 0 and needs z 12, the Yellow one starts at z 3 and needs z -10,
    // so their straight ways run through each other.
    Bridge* blue = AddBridge(Team::Blue, 1, {0, 0, 12}, zone->transform());
    Bridge* yellow = AddBridge(Team::Yellow, 1, {0, 0, -10}, zone->transform());
    Begin(Game::States::Playing);
    enginetest::TraceCapture trace;
    StateController* a = AddAi(Team::Blue, {0, 0.05f, 0}, 100);  // started by hand
    StateController* b = AddAi(Team::Yellow, {0, 0.05f, 3}, 100);
    EXPECT_GT(a->_stuckTime, 0);
    EXPECT_GT(a->_detourTime, 0);
    blue->AddPlankToBridge(AddPlank(Team::Blue, {0, 0.2f, 12}), false);
    yellow->AddPlankToBridge(AddPlank(Team::Yellow, {0, 0.2f, -10}), false);
    Step(30);
    ASSERT_TRUE(blue->IsFull() && yellow->IsFull());
    a->ChangeState(a->searchingForPlankState);
    b->ChangeState(b->searchingForPlankState);
    // 480 frames: a racer entering a state each frame would go far past the limit of 30 entries,
    // while a few side steps stay well under it.
    Step(8 * 60);
    for (StateController* c : {a, b}) {
        auto entered = Entered(trace, c->object().name());
        SCOPED_TRACE(c->object().name());
        EXPECT_NE(std::find(entered.begin(), entered.end(), "MoveTowardNextZone"), entered.end());
        EXPECT_LT(entered.size(), 30u) << "a state a frame";
    }
}

}  // namespace
