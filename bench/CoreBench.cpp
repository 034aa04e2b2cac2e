// Scene core: per-frame dispatch, instantiate/destroy, component type queries, a
// steady-state frame of the spine.
#include <benchmark/benchmark.h>

#include <vector>

#include "support/AllocationCounter.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/Game.h"
#include "game/sdk/BVBootstrapper.h"

namespace {

// Benchmark cases for the scene core, each building its scene before the timed loop so that
// construction is not measured. Spinner is the cheap component used by the dispatch and the
// instantiate/destroy cases, while the Query types fill one QueryTree shape that both query cases
// search, so their times can be compared. Where allocations are reported, the counter is read just
// before the loop and again after it, and the difference is divided by the iterations.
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
    // One untimed frame first, so first-frame work stays out of both the time and the allocation
    // count.
    scene.Frame(0.016f);
    std::size_t allocs = support::AllocationCount();
    for (auto _ : state) scene.Frame(0.016f);
    // The rate flag divides the update count by the measured time and the invert flag flips the
    // result, giving seconds per component. For example, 100 frames make 1,000,000 updates; in
    // 0.01 s that is 1e8 per second, inverted 1e-8 s, or 10 ns.
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 10000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(support::AllocationCount() - allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UpdateDispatch10k)->Unit(benchmark::kMicrosecond);

void BM_InstantiateDestroy6x8(benchmark::State& state) {
    // The template lives in a scene of its own that is never stepped, so the frames below update
    // nothing but what was copied into the second scene.
    engine::Scene assets(true);
    engine::SceneObject* root = assets.CreateObject("Root");
    engine::SceneObject* last = root;
    int comps = 0;
    // All five children hang directly under the root; last ends up as the fifth one.
    for (int i = 0; i < 5; ++i) last = assets.CreateObject("Child", &root->transform());
    // Four Spinners go on the root and four on the fifth child, eight in all, each referring to
    // that child, so the copied tree holds references to one of its own objects.
    for (auto* o : std::vector<engine::SceneObject*>{root, last})
        for (int k = 0; k < 4 && comps < 8; ++k, ++comps) o->AddComponent<Spinner>()->other = last;
    engine::Scene scene;
    for (auto _ : state) {
        engine::SceneObject* copy = scene.Instantiate(*root);
        scene.Destroy(copy);
        // Timed together with the pair, so work that Destroy may leave to the frame is charged to
        // the same iteration and cannot pile up.
        scene.Frame(0.016f);
    }
}
BENCHMARK(BM_InstantiateDestroy6x8)->Unit(benchmark::kMicrosecond);

// Component queries over a subtree with a mix of types: base-class hits, interface
// (second base) hits and misses. Against dynamic_cast over the same components.
struct QueryBase : engine::Component {};
struct QueryLeaf : QueryBase {};
// Not derived from Component, so only a run-time check can get from a component pointer to it; in
// QueryTalker it is the second base, at another address than the component.
struct IQueryTalk {
    virtual ~IQueryTalk() = default;
};
struct QueryTalker : engine::Component, IQueryTalk {};
struct QueryOther : engine::Component {};

struct QueryTree {
    engine::Scene scene;
    // Initialised from scene, which therefore has to stay declared above it.
    engine::SceneObject* root = scene.CreateObject("root");
    QueryTree() {
        // Each object gets a QueryOther; indices 0, 3, 6... add a QueryLeaf and 1, 4, 7... a
        // QueryTalker. That gives 100 hits for either query among 500 added components.
        for (int i = 0; i < 300; ++i) {
            engine::SceneObject* o = scene.CreateObject("o", &root->transform());
            o->AddComponent<QueryOther>();
            if (i % 3 == 0) o->AddComponent<QueryLeaf>();
            if (i % 3 == 1) o->AddComponent<QueryTalker>();
        }
    }
};

void BM_ComponentQueries(benchmark::State& state) {
    QueryTree tree;
    std::vector<QueryBase*> bases;
    std::vector<IQueryTalk*> talkers;
    for (auto _ : state) {
        // Clearing keeps the capacity, so the vectors stop growing after the first pass.
        bases.clear();
        talkers.clear();
        tree.root->GetComponentsInChildren(bases);
        tree.root->GetComponentsInChildren(talkers);
        benchmark::DoNotOptimize(bases.data());
        benchmark::DoNotOptimize(talkers.data());
    }
}
BENCHMARK(BM_ComponentQueries)->Unit(benchmark::kMicrosecond);

void BM_ComponentQueriesDynamicCast(benchmark::State& state) {
    QueryTree tree;
    std::vector<QueryBase*> bases;
    std::vector<IQueryTalk*> talkers;
    for (auto _ : state) {
        bases.clear();
        talkers.clear();
        // Visiting direct children is enough here, because QueryTree is one level deep and its
        // root carries none of the query types.
        for (engine::Transform* c : tree.root->transform().children())
            for (auto& comp : c->object().components()) {
                if (auto* b = dynamic_cast<QueryBase*>(comp.get())) bases.push_back(b);
                if (auto* t = dynamic_cast<IQueryTalk*>(comp.get())) talkers.push_back(t);
            }
        benchmark::DoNotOptimize(bases.data());
        benchmark::DoNotOptimize(talkers.data());
    }
}
BENCHMARK(BM_ComponentQueriesDynamicCast)->Unit(benchmark::kMicrosecond);

void BM_SpineSteadyFrame(benchmark::State& state) {
    engine::EngineConfig cfg;
    cfg.contentDir = LUMBER_CONTENT_DIR;
    engine::Log::SetEcho(false);
    engine::Engine eng(cfg);
    // Runs on the engine's scene before the game scene is instantiated into it.
    game::BVBootstrapper::ExecuteBVManager(eng.scene());
    eng.scene().Instantiate(*eng.resources().LoadTemplate("Scenes/Game"));
    // 120 untimed steps take the start-up work out of the steady-frame figures.
    for (int i = 0; i < 120; ++i) eng.Step();
    std::size_t allocs = support::AllocationCount();
    for (auto _ : state) eng.Step();
    state.counters["allocs_per_frame"] =
        static_cast<double>(support::AllocationCount() - allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SpineSteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace


