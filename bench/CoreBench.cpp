// Scene core: per-frame dispatch, instantiate/destroy, a steady-state frame of the spine.
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/Game.h"
#include "game/sdk/BVBootstrapper.h"

namespace {

class Spinner : public engine::Component {
public:
    float angle = 0;
    engine::Ref<engine::SceneObject> other;
    template <class R>
    static void Reflect(R& r) {
        r.Field("angle", &Spinner::angle);
        r.Field("other", &Spinner::other);
    }
    void Update() override { angle += 1.0f; }
};
LUMBER_COMPONENT(Spinner);

void BM_UpdateDispatch10k(benchmark::State& state) {
    engine::Scene scene;
    for (int i = 0; i < 10000; ++i) scene.CreateObject("o")->AddComponent<Spinner>();
    scene.Frame(0.016f);
    std::size_t allocs = support::AllocationCount();
    for (auto _ : state) scene.Frame(0.016f);
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 10000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(support::AllocationCount() - allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UpdateDispatch10k)->Unit(benchmark::kMicrosecond);

void BM_InstantiateDestroy6x8(benchmark::State& state) {
    engine::Scene assets(true);
    engine::SceneObject* root = assets.CreateObject("Root");
    engine::SceneObject* last = root;
    int comps = 0;
    for (int i = 0; i < 5; ++i) last = assets.CreateObject("Child", &root->transform());
    for (auto* o : std::vector<engine::SceneObject*>{root, last})
        for (int k = 0; k < 4 && comps < 8; ++k, ++comps) o->AddComponent<Spinner>()->other = last;
    engine::Scene scene;
    for (auto _ : state) {
        engine::SceneObject* copy = scene.Instantiate(*root);
        scene.Destroy(copy);
        scene.Frame(0.016f);
    }
}
BENCHMARK(BM_InstantiateDestroy6x8)->Unit(benchmark::kMicrosecond);

void BM_SpineSteadyFrame(benchmark::State& state) {
    engine::EngineConfig cfg;
    cfg.contentDir = LUMBER_CONTENT_DIR;
    engine::Log::SetEcho(false);
    engine::Engine eng(cfg);
    game::BVBootstrapper::ExecuteBVManager(eng.scene());
    eng.scene().Instantiate(*eng.resources().LoadTemplate("Scenes/Game"));
    for (int i = 0; i < 120; ++i) eng.Step();
    std::size_t allocs = support::AllocationCount();
    for (auto _ : state) eng.Step();
    state.counters["allocs_per_frame"] =
        static_cast<double>(support::AllocationCount() - allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SpineSteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace


