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
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/sdk/BVBootstrapper.h"

namespace {

struct LockRig {
    engine::Engine engine;
    game::TargetLockManager* lock = nullptr;
    game::LockIndicator* reticle = nullptr;

    static engine::EngineConfig Config() {
        engine::EngineConfig cfg;
        cfg.headless = true;
        cfg.seed = 3;
        cfg.contentDir = LUMBER_CONTENT_DIR;
        return cfg;
    }
    LockRig() : engine(Config()) {
        engine::Log::SetEcho(false);
        engine::Scene& scene = engine.scene();
        game::BVBootstrapper::ExecuteBVManager(scene);
        engine.preferences().SetInt(game::DataManager::LEVEL + "1", 5);
        engine::SceneObject* root = scene.Instantiate(*engine.resources().LoadTemplate("Scenes/Game"));
        game::Game* g = root->GetComponentInChildren<game::Game>(true);
        while (g->state() != game::Game::States::Home) engine.Step();
        g->setState(game::Game::States::Playing);
        for (int i = 0; i < 30; ++i) engine.Step();
        lock = game::TargetLockManager::Instance();
        reticle = root->GetComponentInChildren<game::LockIndicator>(true);
    }
    ~LockRig() { engine.Shutdown(); }
};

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

}  // namespace
