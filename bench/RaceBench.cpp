// Whole races: the game scene headless on the simulated clock, the user's racer on
// autopilot against the three AI racers, on the largest shipped map.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <unistd.h>

#include "support/AllocationCounter.h"
#include "support/RaceRig.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

constexpr int kLargestLevel = 5;

long RssKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

/// The largest map, race after race.
struct RaceRig : enginetest::RaceRig {
    explicit RaceRig(std::uint64_t seed) : enginetest::RaceRig(seed, kLargestLevel) {}
};

void BM_WholeRaceLargestMap(benchmark::State& state) {
    RaceRig rig(1);
    double gameSeconds = 0, wallSeconds = 0;
    long frames = 0;
    for (auto _ : state) {
        long f0 = rig.engine.scene().time().frameCount();
        auto t0 = std::chrono::steady_clock::now();
        gameSeconds += rig.Race();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        frames += rig.engine.scene().time().frameCount() - f0;
    }
    state.counters["gameTimePerWallTime"] = gameSeconds / wallSeconds;
    state.counters["gameSecondsPerRace"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["framesPerRace"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeRaceLargestMap)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_HundredRacesMemory(benchmark::State& state) {
    for (auto _ : state) {
        RaceRig rig(2);
        rig.Race();  // first race: content loaded, caches and pools at their working size
        long before = RssKiB();
        std::size_t allocBefore = support::AllocationCount();
        long objectsBefore = static_cast<long>(rig.engine.scene().objectCount());
        for (int i = 0; i < 100; ++i) rig.Race();
        state.counters["rssBeforeKiB"] = static_cast<double>(before);
        state.counters["rssAfterKiB"] = static_cast<double>(RssKiB());
        state.counters["objectsBefore"] = static_cast<double>(objectsBefore);
        state.counters["objectsAfter"] = static_cast<double>(rig.engine.scene().objectCount());
        state.counters["allocsPerRace"] = static_cast<double>(support::AllocationCount() - allocBefore) / 100;
    }
}
BENCHMARK(BM_HundredRacesMemory)->Unit(benchmark::kSecond)->Iterations(1);

// The engine's whole fixed step (motors, syncing, the Bullet step, pairs, callbacks)
// against Bullet's own step of the same world, 20 s into a race on the largest map.
void BM_GameStepLargestMap(benchmark::State& state) {
    RaceRig rig(1);
    rig.PlayInto(20);
    engine::PhysicsWorld& world = engine::PhysicsWorld::Of(rig.engine.scene());
    for (auto _ : state) world.Step(0.02f);
    state.counters["bodies"] = world.bodyCount();
    state.counters["colliders"] = world.colliderCount();
}
BENCHMARK(BM_GameStepLargestMap)->Unit(benchmark::kMicrosecond)->Iterations(500)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BareBulletStepLargestMap(benchmark::State& state) {
    RaceRig rig(1);
    rig.PlayInto(20);
    engine::physics_detail::WorldImpl& impl = engine::PhysicsWorld::Of(rig.engine.scene()).impl();
    // Stock Bullet: its own island pass and fixed-tree upkeep, not the game's.
    impl.world.UseBulletIslandPass(true);
    impl.broadphase.m_fupdates = btDbvtBroadphase().m_fupdates;
    btDiscreteDynamicsWorld& bullet = impl.world;
    for (auto _ : state) bullet.stepSimulation(0.02f, 0, 0.02f);
    state.counters["objects"] = bullet.getNumCollisionObjects();
}
BENCHMARK(BM_BareBulletStepLargestMap)->Unit(benchmark::kMicrosecond)->Iterations(500)->Repetitions(5)->ReportAggregatesOnly(true);

// Heap allocations (operator new) per frame of a race after its first 3 s: their mean and
// the share of frames that allocate at all.
struct FrameAllocations {
    long frames = 0, allocating = 0, allocations = 0;

    void CountRest(RaceRig& rig) {
        rig.PlayInto(3);
        for (int i = 0; i < 60 * 40 && !rig.Over(); ++i) {
            std::size_t before = support::AllocationCount();
            rig.engine.Step();
            long n = static_cast<long>(support::AllocationCount() - before);
            ++frames;
            allocating += n > 0;
            allocations += n;
        }
    }
    void Report(benchmark::State& state) const {
        state.counters["allocsPerFrame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
        state.counters["framesAllocatingPct"] =
            frames ? 100.0 * static_cast<double>(allocating) / static_cast<double>(frames) : 0;
    }
};

// The largest map's first race.
void BM_SteadyRaceFrameAllocations(benchmark::State& state) {
    FrameAllocations tally;
    for (auto _ : state) {
        RaceRig rig(3);
        tally.CountRest(rig);
    }
    tally.Report(state);
}
BENCHMARK(BM_SteadyRaceFrameAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same after one whole race on the map has sized the pools (effects, bombs, boomerangs
// and sound players reused from then on), as a player's second race: what is left are the
// templates still copied (chests, generators, a sound key's first player).
void BM_SteadyRaceFrameAllocationsAfterWarmUp(benchmark::State& state) {
    FrameAllocations tally;
    for (auto _ : state) {
        RaceRig rig(3);
        rig.Race();
        tally.CountRest(rig);
    }
    tally.Report(state);
}
BENCHMARK(BM_SteadyRaceFrameAllocationsAfterWarmUp)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
