// The arena's per-frame work: stacks following their racers, and a whole frame on the
// largest map.
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/Preferences.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/Map.h"
#include "game/arena/PlankStack.h"
#include "game/arena/TeamPlayer.h"
#include "game/arena/TeamSetter.h"
#include "game/core/Game.h"

namespace {

using engine::Vector3;

// A minimal scene with a Game object, on which each benchmark builds its own racers. The scene is
// given pointers to resources and prefs, so both are declared before it and destroyed after it.
struct Arena {
    engine::Resources resources{LUMBER_CONTENT_DIR};
    engine::Preferences prefs{std::filesystem::path()};
    engine::Scene scene;
    game::Game* gameC = nullptr;
    Arena() {
        engine::Log::SetEcho(false);
        resources.LoadLayers();
        scene.setResources(&resources);
        scene.setPreferences(&prefs);
        gameC = scene.CreateObject("Game")->AddComponent<game::Game>();
        scene.Frame(1.0f / 60);
    }
    game::TeamPlayer* Racer(game::Team team, Vector3 at) {
        engine::SceneObject* r = scene.CreateObject("Racer");
        // Kept inactive until the body, collider, team and stack child are in place, so activation
        // meets a complete racer.
        r->SetActive(false);
        r->transform().setPosition(at);
        // Kinematic, so the benchmark sets the position and the solver does not push the racer
        // about.
        r->AddComponent<engine::Rigidbody>()->setIsKinematic(true);
        r->AddComponent<engine::CapsuleCollider>()->setCenter({0, 1, 0});
        r->AddComponent<game::TeamSetter>()->_team = team;
        scene.CreateObject("Stack", &r->transform())->AddComponent<game::PlankStack>();
        auto* tp = r->AddComponent<game::TeamPlayer>();
        r->SetActive(true);
        return tp;
    }
};

// Times PlankStack's Follow alone: four racers carry 40 planks each, and the timed loop calls
// Follow directly instead of running a scene frame.
void BM_StackFollow4x40(benchmark::State& state) {
    Arena a;
    auto* proto = a.resources.Load<game::BridgePlank>("Arena/Plank");
    std::vector<game::TeamPlayer*> racers;
    for (int i = 0; i < 4; ++i) {
        game::TeamPlayer* r = a.Racer(static_cast<game::Team>(i), {i * 10.0f, 0, 0});
        for (int k = 0; k < 40; ++k) a.scene.Instantiate(*proto, Vector3{i * 10.0f, 0, 0}, {})->Pickup(*r);
        racers.push_back(r);
    }
    a.scene.Frame(1.0f / 60);
    float t = 0;
    // Read after the setup, so the difference taken at the end leaves out the allocations of
    // building racers and planks.
    std::size_t allocs = support::AllocationCount();
    for (auto _ : state) {
        t += 0.016f;
        for (auto* r : racers) {
            // All racers share one circle of radius 3 and move about 0.048 units an iteration (3 *
            // 0.016), so the stacks have a moving target each time.
            r->transform().setPosition({std::sin(t) * 3, 0, std::cos(t) * 3});
            r->stack->Follow(1.0f / 60);
        }
    }
    // 160 is 4 racers times 40 planks. The rate divides the planks by the elapsed time and the
    // inversion makes that time per plank: 16 microseconds an iteration would show as 100 ns.
    state.counters["ns_per_plank"] = benchmark::Counter(static_cast<double>(state.iterations()) * 160,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(support::AllocationCount() - allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StackFollow4x40);

// Times whole scene frames, with the map placed under the Game object and handed to it before the
// racers are made.
void BM_ArenaFrameLargestMap(benchmark::State& state) {
    Arena a;
    auto* proto = a.resources.Load<game::Map>("Maps/Map4");
    game::Map* map = a.scene.Instantiate(*proto, &a.gameC->transform());
    a.gameC->setMap(map);
    std::vector<game::TeamPlayer*> racers;
    // Racers run circles off the islands, so the map stays as it is (no pickups, no respawns).
    for (int i = 0; i < 4; ++i) racers.push_back(a.Racer(static_cast<game::Team>(i), {i * 3.0f - 4.5f, 0.05f, -40}));
    // Two simulated seconds run untimed, so start-up work stays out of both the timing and the
    // allocation count.
    for (int i = 0; i < 120; ++i) a.scene.Frame(1.0f / 60);
    float t = 0;
    std::size_t allocs = support::AllocationCount();
    for (auto _ : state) {
        t += 1.0f / 60;
        // Each racer is one radian ahead of the one before, on an ellipse around z = -40 that
        // reaches 8 units in x and 5 in z, so z stays between -45 and -35.
        for (std::size_t i = 0; i < racers.size(); ++i)
            racers[i]->transform().setPosition({std::sin(t + i) * 8, 0.05f, -40 + std::cos(t + i) * 5});
        a.scene.Frame(1.0f / 60);
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(support::AllocationCount() - allocs) / static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(a.scene.objectCount());
}
BENCHMARK(BM_ArenaFrameLargestMap)->Unit(benchmark::kMicrosecond);

}  // namespace
