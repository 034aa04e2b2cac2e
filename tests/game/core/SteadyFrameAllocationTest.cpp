// A race frame allocates nothing once the race is under way: plank spawns, pickups,
// bridge placements, trigger callbacks and the trace included.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "game/ai/Autopilot.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/sdk/BVBootstrapper.h"
#include "game/util/BVEnumExtensions.h"
#include "game/util/ExtensionMethods.h"
#include "support/AllocationCounter.h"
#include "support/TempDir.h"

namespace {

// Filled from the frames after the warm-up alone. worstFrame is the scene clock's frame number,
// not an index into the counted frames.
struct FrameAllocations {
    long frames = 0;
    long framesThatAllocated = 0;
    long allocations = 0;
    long worstFrame = 0;
    long worstCount = 0;
};

// Plays the shipped level on autopilot from Home; counts allocations of every frame after
// the first `warmupSeconds` of the race.
FrameAllocations RaceAllocations(int level, std::uint64_t seed, float warmupSeconds) {
    // Declared before the engine so it is destroyed after it: the engine is given a path inside
    // this directory.
    enginetest::TempDir data;
    engine::EngineConfig cfg;
    cfg.headless = true;
    cfg.seed = seed;
    cfg.contentDir = LUMBER_CONTENT_DIR;
    cfg.dataDir = data.path();
    engine::Log::SetEcho(false);
    game::ExtensionMethods::Seed(seed);
    game::BVEnumExtensions::Seed(seed);
    engine::Engine engine(cfg);
    engine::Scene& scene = engine.scene();
    game::BVBootstrapper::ExecuteBVManager(scene);
    // Written before the scene is instantiated, so the level is already stored when the game's
    // components start.
    engine.preferences().SetInt(game::DataManager::LEVEL + "1", level);
    engine::SceneObject* root = scene.Instantiate(*engine.resources().LoadTemplate("Scenes/Game"));
    std::vector<game::Game*> games;
    root->GetComponentsInChildren(games, true);
    game::Game* g = games.front();
    while (g->state() != game::Game::States::Home) engine.Step();
    game::Autopilot::Attach(scene);
    g->setState(game::Game::States::Playing);
    double start = scene.time().timeAsDouble();
    FrameAllocations out;
    // The limit is 120 s of scene time. The state is read before the step, so the frame that ends
    // the race is still counted and the loop stops on the next pass.
    while (scene.time().timeAsDouble() - start < 120) {
        auto s = g->state();
        if (s == game::Game::States::Win || s == game::Game::States::Lose) break;
        // The counter is read right around Step(), which keeps this loop's own bookkeeping out of
        // the figure.
        std::size_t before = support::AllocationCount();
        engine.Step();
        long n = static_cast<long>(support::AllocationCount() - before);
        // Judged by the clock after the step: with a warm-up of 3 s, a frame that ends at 2.9 s is
        // run but not counted.
        if (scene.time().timeAsDouble() - start < warmupSeconds) continue;
        ++out.frames;
        if (n > 0) ++out.framesThatAllocated;
        out.allocations += n;
        // The strict comparison keeps the earliest frame when several tie for the worst count.
        if (n > out.worstCount) {
            out.worstCount = n;
            out.worstFrame = scene.time().frameCount();
        }
    }
    engine.Shutdown();
    return out;
}

TEST(SteadyFrameAllocation, RaceFramesAllocateNothing) {
    for (int level : {1, 5}) {
        FrameAllocations a = RaceAllocations(level, 3, 3.0f);
        // Guards against an empty pass: a race that ended during the warm-up would also report
        // zero allocations.
        EXPECT_GT(a.frames, 600) << "level " << level;
        EXPECT_EQ(a.allocations, 0) << "level " << level << ": " << a.framesThatAllocated << " of " << a.frames
                                    << " frames allocated; worst frame " << a.worstFrame << " with " << a.worstCount;
    }
}

}  // namespace
