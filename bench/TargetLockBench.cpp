// The target lock's per-frame work on the largest shipped map: the search for the best
// rival (line of sight and projection for each) and a previewing frame of the lock and
// its reticle. Both should allocate nothing.
#include <benchmark/benchmark.h>

#include <vector>

#include "support/AllocationCounter.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "game/control/CameraSwipeArea.h"
#include "game/control/JoystickManagerTPS.h"
#include "game/control/LockIndicator.h"
#include "game/control/TargetLockManager.h"
#include "game/arena/TeamPlayer.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/sdk/BVBootstrapper.h"

namespace {

// Plays a headless game up to a chosen frame of the race and keeps raw pointers into its scene, so
// they are good only while the rig lives. The fixed seed gives the benchmarks the same random
// sequence to start from.
struct LockRig {
    engine::Engine engine;
    game::TargetLockManager* lock = nullptr;
    game::LockIndicator* reticle = nullptr;
    std::vector<game::TeamPlayer*> racers;

    static engine::EngineConfig Config() {
        engine::EngineConfig cfg;
        cfg.headless = true;
        cfg.seed = 3;
        cfg.contentDir = LUMBER_CONTENT_DIR;
        return cfg;
    }
    explicit LockRig(int raceFrames = 30) : engine(Config()) {
        engine::Log::SetEcho(false);
        engine::Scene& scene = engine.scene();
        game::BVBootstrapper::ExecuteBVManager(scene);
        engine.preferences().SetInt(game::DataManager::LEVEL + "1", 5);
        engine::SceneObject* root = scene.Instantiate(*engine.resources().LoadTemplate("Scenes/Game"));
        game::Game* g = root->GetComponentInChildren<game::Game>(true);
        while (g->state() != game::Game::States::Home) engine.Step();
        // Playing is set only after the loop above has seen the game reach Home.
        g->setState(game::Game::States::Playing);
        for (int i = 0; i < raceFrames; ++i) engine.Step();
        // Looked up after the race frames, so racers created during those frames are in the list
        // too.
        lock = game::TargetLockManager::Instance();
        reticle = root->GetComponentInChildren<game::LockIndicator>(true);
        root->GetComponentsInChildren<game::TeamPlayer>(racers);
    }
    ~LockRig() { engine.Shutdown(); }
};

// The engine is not stepped inside the loop, so the timing covers the search alone, repeated on a
// race that stands still. A foundRate of 1 means that no search came back empty.
void BM_FindBestLockTarget(benchmark::State& state) {
    LockRig rig;
    std::size_t found = 0;
    std::size_t before = support::AllocationCount();
    for (auto _ : state) {
        game::ITargetLockable* t = rig.lock->FindBestLockTarget();
        found += t != nullptr;
        benchmark::DoNotOptimize(t);
    }
    auto n = static_cast<double>(state.iterations());
    state.counters["allocsPerCall"] = static_cast<double>(support::AllocationCount() - before) / n;
    state.counters["candidates"] = static_cast<double>(rig.lock->listPotentialTargets().size());
    state.counters["foundRate"] = static_cast<double>(found) / n;
}
BENCHMARK(BM_FindBestLockTarget);

void BM_PreviewingLockFrame(benchmark::State& state) {
    LockRig rig;
    rig.reticle->OnLockButtonPressed();
    game::CameraSwipeArea* swipe = game::JoystickManagerTPS::Instance()->cameraSwipeArea.get();
    swipe->isInputHeld = true;  // a finger on the swipe area: the preview is refreshed every frame
    // One untimed round, so that what the first refresh sets up is not counted against the loop.
    rig.lock->Update();
    rig.reticle->Update();
    std::size_t before = support::AllocationCount();
    for (auto _ : state) {
        rig.lock->Update();
        rig.reticle->Update();
    }
    state.counters["allocsPerFrame"] =
        static_cast<double>(support::AllocationCount() - before) / static_cast<double>(state.iterations());
    state.counters["locked"] = rig.lock->isLocked() ? 1 : 0;
}
BENCHMARK(BM_PreviewingLockFrame);

// Lines of sight as the lock casts them, forty seconds into a race (bridges half laid):
// from five metres above a racer to points up to forty metres around it, yes or no.
void BM_LineOfSight(benchmark::State& state) {
    // 2400 steps for forty seconds is 60 steps a second.
    LockRig rig(2400);
    engine::Scene& scene = rig.engine.scene();
    engine::Random random(11);
    struct Line {
        engine::Vector3 from, to;
    };
    std::vector<Line> lines;
    for (int i = 0; i < 512 && !rig.racers.empty(); ++i) {
        engine::Vector3 at = rig.racers[static_cast<std::size_t>(i) % rig.racers.size()]->transform().position();
        // The two axes are drawn separately, so the end points fill a square: along an axis they
        // reach 40 m, in a corner about 56.6 m.
        engine::Vector3 to = at + engine::Vector3{random.Range(-40.0f, 40.0f), 0, random.Range(-40.0f, 40.0f)};
        // Starts are 5 m above the racer and ends 0.5 to 2.5 m above it, so a line drops by 2.5 to
        // 4.5 m.
        to.y = at.y + random.Range(0.5f, 2.5f);
        lines.push_back({at + engine::Vector3::up() * 5, to});
    }
    auto blocked = [&](const Line& l) {
        return engine::Physics::Linecast(scene, l.from, l.to, nullptr, 1, engine::QueryTriggers::Ignore);
    };
    int blockedLines = 0;
    // Counted once outside the timed loop: the share of blocked lines tells how to read the time,
    // as a line that is hit and one that is clear may cost differently.
    for (const Line& l : lines) blockedLines += blocked(l);
    std::size_t next = 0;
    // Cycles through the whole set, so the time is an average over many lines and not the cost of
    // one.
    for (auto _ : state) benchmark::DoNotOptimize(blocked(lines[next++ % lines.size()]));
    state.counters["blockedLines"] = blockedLines;
    state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_LineOfSight);

}  // namespace
