// Once races are under way their frames allocate nothing: planks spawning from the map's
// pool and sunk planks going back to it, being picked up, carried, knocked off and laid
// into bridges, effects and blasts woken from the scene's pool, AI decisions, tweens and
// timed callbacks, on every shipped level with the user's racer on autopilot. Frames that
// still copy a template (a chest, a bomb, a boomerang, a generator, a new sound player)
// build objects and are left out, counted, and must stay rare.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "game/arena/Bridge.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/Map.h"
#include "game/arena/PlankStack.h"
#include "support/AllocationCounter.h"
#include "support/RaceRig.h"

namespace {

struct RaceCase {
    int level;
    std::uint64_t seed;
};
void PrintTo(const RaceCase& c, std::ostream* os) { *os << "level " << c.level << ", seed " << c.seed; }

int PlanksLaid(const std::vector<game::Bridge*>& bridges) {
    int n = 0;
    for (game::Bridge* b : bridges) n += b->plankCount();
    return n;
}

class SteadyRaceAllocation : public ::testing::TestWithParam<RaceCase> {};

// Allocations a whole counted window may make: none (a failure prints the sites).
constexpr std::size_t kRareGrowthBudget = 0;


TEST_P(SteadyRaceAllocation, FramesAfterTheWarmUpAllocateNothing) {
    const RaceCase c = GetParam();
    enginetest::RaceRig rig(c.seed, c.level);
    engine::Scene& scene = rig.engine.scene();
    // Warm-up: a whole race sizes what lives across races (routine frames, render and
    // physics lists, the racer's stack); the first seconds of the next, on a freshly built
    // map, size that map's lists.
    rig.Race();
    rig.PlayInto(5);
    ASSERT_FALSE(rig.Over());

    int spawned = 0;
    engine::ListenerId spawnListener =
        game::BridgePlank::OnSpawned().Add([&spawned](game::BridgePlank*, int) { ++spawned; });
    std::vector<game::PlankStack*> stacks = scene.FindObjectsOfType<game::PlankStack>();
    std::vector<int> heights;
    for (game::PlankStack* s : stacks) heights.push_back(s->Count());
    std::vector<game::Bridge*> bridges;
    rig.game->map()->object().GetComponentsInChildren(bridges, true);
    const int laidBefore = PlanksLaid(bridges);

    int stackChanges = 0, laid = 0;
    long frames = 0, copyingFrames = 0, eventfulFrames = 0, allocatingFrames = 0;
    std::size_t allocations = 0, eventfulAllocations = 0;
    support::RecordAllocationSites(true);
    for (; frames < 60 * 60; ++frames) {
        const std::size_t before = support::AllocationCount();
        const std::size_t sites = support::RecordedAllocationSites();
        const std::uint64_t copies = scene.instantiateCount();
        const int spawnedBefore = spawned;
        rig.engine.Step();
        const std::size_t n = support::AllocationCount() - before;
        // The frame that ends the race shows the result screens and reports the result:
        // not a steady frame.
        if (rig.Over()) {
            support::ForgetAllocationSitesAfter(sites);
            break;
        }
        if (scene.instantiateCount() != copies) {
            ++copyingFrames;
            spawned = spawnedBefore;  // only spawns in counted frames show the pool at work
            support::ForgetAllocationSitesAfter(sites);
            continue;
        }
        bool eventful = spawned != spawnedBefore;
        for (std::size_t i = 0; i < stacks.size(); ++i) {
            if (stacks[i]->Count() != heights[i]) {
                ++stackChanges;
                eventful = true;
            }
            heights[i] = stacks[i]->Count();
        }
        const int laidNow = PlanksLaid(bridges) - laidBefore;
        eventful = eventful || laidNow != laid;
        laid = laidNow;
        allocations += n;
        allocatingFrames += n > 0;
        if (eventful) {
            ++eventfulFrames;
            eventfulAllocations += n;
        }
    }
    const std::string sites = support::AllocationSitesReport(12);
    support::RecordAllocationSites(false);
    game::BridgePlank::OnSpawned().Remove(spawnListener);

    const std::string where = "over " + std::to_string(frames) + " frames of level " + std::to_string(c.level) +
                              ", seed " + std::to_string(c.seed) + "; most frequent sites:\n" + sites;
    // At most a rare first-time growth over the window, in at most one frame in a hundred.
    EXPECT_LE(allocations, kRareGrowthBudget) << where;
    EXPECT_LE(eventfulAllocations, allocations);
    EXPECT_LE(allocatingFrames * 100, frames) << allocatingFrames << " of " << frames << " frames allocated\n" << where;
    // The window really held the work that used to allocate, plank spawns included.
    EXPECT_GT(frames, 60 * 10);
    EXPECT_GT(spawned, 0);
    EXPECT_GT(stackChanges, 0);
    EXPECT_GT(laid, 0);
    EXPECT_GT(eventfulFrames, 30);
    EXPECT_LT(copyingFrames * 20, frames) << copyingFrames << " of " << frames << " frames copied a template";
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, SteadyRaceAllocation,
                         ::testing::Values(RaceCase{1, 7}, RaceCase{2, 3}, RaceCase{3, 11}, RaceCase{4, 5}, RaceCase{5, 21},
                                           RaceCase{5, 1}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level) + "Seed" + std::to_string(info.param.seed);
                         });

}  // namespace
