/*
 * Checks when routines started on a component advance, what ends them and what restarting them
 * costs. StartRoutine runs the body up to its first wait, and the scene's frames carry it on from
 * there. The routines report through pointers to locals of the test, which must outlive them.
 */
#include <gtest/gtest.h>

#include "support/AllocationCounter.h"
#include "support/TestComponents.h"

using namespace engine;

namespace {

// Has no end of its own: it runs until it is stopped or its owner is deactivated.
Routine CountEvery(float seconds, int* counter, bool real) {
    for (;;) {
        if (real)
            co_await WaitForSecondsRealtime{seconds};
        else
            co_await WaitForSeconds{seconds};
        ++*counter;
    }
}

Routine Child(std::vector<int>* log) {
    log->push_back(1);
    co_await NextFrame{};
    log->push_back(2);
}

Routine Parent(std::vector<int>* log) {
    co_await Child(log);
    log->push_back(3);
}

TEST(Routine, GameTimeWaitsStandStillAtTimeScaleZeroRealTimeOnesDoNot) {
    Scene scene;
    auto* c = scene.CreateObject("A")->AddComponent<enginetest::Probe>();
    int game = 0, real = 0;
    c->StartRoutine(CountEvery(1.0f, &game, false));
    c->StartRoutine(CountEvery(1.0f, &real, true));
    scene.time().setTimeScale(0);
    scene.RunSeconds(2.5f, 0.1f);
    EXPECT_EQ(game, 0);
    // The real-time waits end at about 1 and 2 seconds; the third would need 3.
    EXPECT_EQ(real, 2);
    scene.time().setTimeScale(1);
    scene.RunSeconds(1.05f, 0.1f);
    EXPECT_EQ(game, 1);
}

TEST(Routine, StopsWhenOwnerDeactivatedOrStopped) {
    Scene scene;
    SceneObject* o = scene.CreateObject("A");
    auto* c = o->AddComponent<enginetest::Probe>();
    int n = 0;
    c->StartRoutine(CountEvery(0.1f, &n, false));
    RoutineHandle h = c->StartRoutine(CountEvery(0.1f, &n, false));
    c->StopRoutine(h);
    scene.RunSeconds(0.55f, 0.05f);
    // Five waits of 0.1 fit into 0.55 seconds. Had the stopped routine run too, the count would be
    // 10.
    EXPECT_EQ(n, 5);
    o->SetActive(false);
    // Reactivating the owner doesn't resume what deactivation ended, so another second adds
    // nothing.
    o->SetActive(true);
    scene.RunSeconds(1.0f, 0.05f);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(scene.routineCount(), 0u);
}

TEST(Routine, AwaitingARoutineRunsItFirst) {
    Scene scene;
    auto* c = scene.CreateObject("A")->AddComponent<enginetest::Probe>();
    std::vector<int> log;
    c->StartRoutine(Parent(&log));
    EXPECT_EQ(log, (std::vector<int>{1}));  // runs at once up to the first wait
    scene.Frame(0.016f);
    // The child's end resumes its parent within the same frame, so 2 and 3 arrive together.
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
}

Routine WaitThenCount(float seconds, int* counter) {
    co_await WaitForSeconds{seconds};
    ++*counter;
}

TEST(Routine, RestartingRoutinesAllocatesNothingOnceWarm) {
    Scene scene;
    auto* c = scene.CreateObject("A")->AddComponent<enginetest::Probe>();
    int done = 0;
    auto round = [&] {  // a short and a nested routine, started and finished
        c->StartRoutine(WaitThenCount(0.05f, &done));
        c->StartRoutine(CountEvery(0.05f, &done, false));
        scene.RunSeconds(0.12f, 0.02f);
        // CountEvery would otherwise go on into the next round, and routines would pile up.
        c->StopAllRoutines();
    };
    for (int i = 0; i < 5; ++i) round();
    int before = done;
    std::size_t allocations = support::AllocationCount();
    for (int i = 0; i < 50; ++i) round();
    EXPECT_EQ(support::AllocationCount() - allocations, 0u);
    // At least two counts a round, one from each routine, proves the rounds did real work.
    EXPECT_GE(done - before, 100);
}

}  // namespace
