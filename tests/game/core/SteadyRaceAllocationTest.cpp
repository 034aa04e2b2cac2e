// Once a race is under way its frames allocate nothing: planks spawning and respawning
// from the map's pool, being picked up, carried, knocked off and laid into bridges, AI
// decisions, tweens and timed callbacks, on shipped levels with the user's racer on
// autopilot. Frames that copy a template (a chest, a bomb, a skill's or a splash's effect)
// still build objects and are left out, counted, and must stay rare.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/ai/RaceReport.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/PlankStack.h"
#include "support/AllocationCounter.h"
#include "support/RaceRig.h"

namespace {

struct RaceCase {
    int level;
    std::uint64_t seed;
};

int PlanksLaid(enginetest::RaceRig& rig) {
    int n = 0;
    for (int t : game::RaceReport::Of(rig.engine.scene(), *rig.game).planksLaid) n += t;
    return n;
}

class SteadyRaceAllocation : public ::testing::TestWithParam<RaceCase> {};

}  // namespace

TEST_P(SteadyRaceAllocation, FramesAfterTheWarmUpAllocateNothing) {
    const RaceCase c = GetParam();
    enginetest::RaceRig rig(c.seed, c.level);
    engine::Scene& scene = rig.engine.scene();
    // Warm-up: first pickups, tweens, routines and contacts size the reused buffers.
    rig.PlayInto(8);
    ASSERT_FALSE(rig.Over());

    int spawned = 0;
    engine::ListenerId spawnListener =
        game::BridgePlank::OnSpawned().Add([&spawned](game::BridgePlank*, int) { ++spawned; });
    std::vector<game::PlankStack*> stacks = scene.FindObjectsOfType<game::PlankStack>();
    std::vector<int> heights;
    for (game::PlankStack* s : stacks) heights.push_back(s->Count());
    const int laidBefore = PlanksLaid(rig);

    int stackChanges = 0;
    long frames = 0, copyingFrames = 0;
    std::size_t allocations = 0;
    support::RecordAllocationSites(true);
    for (; frames < 60 * 60; ++frames) {
        const std::size_t before = support::AllocationCount();
        const std::size_t sites = support::RecordedAllocationSites();
        const std::uint64_t copies = scene.instantiateCount();
        const int spawnedBefore = spawned;
        rig.engine.Step();
        // The frame that ends the race shows the result screens: not a steady frame.
        if (rig.Over()) break;
        if (scene.instantiateCount() != copies) {
            ++copyingFrames;
            spawned = spawnedBefore;  // only spawns in counted frames show the pool at work
            support::ForgetAllocationSitesAfter(sites);
            continue;
        }
        allocations += support::AllocationCount() - before;
        for (std::size_t i = 0; i < stacks.size(); ++i) {
            if (stacks[i]->Count() != heights[i]) ++stackChanges;
            heights[i] = stacks[i]->Count();
        }
    }
    const std::string sites = support::AllocationSitesReport(12);
    support::RecordAllocationSites(false);
    game::BridgePlank::OnSpawned().Remove(spawnListener);

    EXPECT_EQ(allocations, 0u) << "over " << frames << " frames of level " << c.level << ", seed " << c.seed
                               << "; most frequent sites:\n" << sites;
    // The window really held the work that used to allocate, plank spawns included.
    EXPECT_GT(frames, 60 * 10);
    EXPECT_GT(spawned, 0);
    EXPECT_GT(stackChanges, 0);
    EXPECT_GT(PlanksLaid(rig) - laidBefore, 0);
    EXPECT_LT(copyingFrames * 20, frames) << copyingFrames << " of " << frames << " frames copied a template";
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, SteadyRaceAllocation,
                         ::testing::Values(RaceCase{1, 7}, RaceCase{3, 11}, RaceCase{5, 3}, RaceCase{5, 21}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level) + "Seed" + std::to_string(info.param.seed);
                         });
