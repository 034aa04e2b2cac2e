/*
 * Measures the steady cost of running tweens, once for the tween system's update alone and once
 * for whole scene frames. Both cases start 10000 looping tweens, run a few frames so that
 * first-time work is done, read the allocation count and report its growth per iteration. The
 * first calls the system's per-frame hook directly on a mix of four kinds; the second goes through
 * Scene::Frame with one kind.
 */
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"

#include "engine/core/Scene.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"



using namespace engine;

namespace {

// Running tweens of the common kinds, updated once per frame by the tween system.
void BM_TweenUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene scene;
    TweenSystem& tweens = TweenSystem::Of(scene);
    float sink = 0;
    for (int i = 0; i < count; ++i) {
        Transform& t = scene.CreateObject("T")->transform();
        // Splits the tweens evenly: 10000 make 2500 of each kind.
        switch (i % 4) {
            case 0: Tweens::Move(t, {1, 2, 3}, 1.0f).SetLoops(-1, LoopType::Yoyo); break;
            case 1: Tweens::Scale(t, 1.25f, 0.5f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::OutBack); break;
            case 2: Tweens::LocalRotate(t, Vector3{0, 90, 0}, 0.7f).SetLoops(-1, LoopType::Restart); break;
            default:
                Tweens::Float(&t.object(), 0, 1, 0.3f, [&sink](float v) { sink += v; })
                    .SetLoops(-1, LoopType::Yoyo)
                    .SetEase(Ease::InOutSine);
                break;
        }
    }
    // Warm up, then measure the per-frame update alone.
    for (int i = 0; i < 3; ++i) tweens.OnAfterUpdate(scene);
    scene.RunFrames(2);
    long before = static_cast<long>(support::AllocationCount());
    for (auto _ : state) {
        tweens.OnAfterUpdate(scene);
        benchmark::ClobberMemory();
    }
    long allocations = static_cast<long>(support::AllocationCount()) - before;
    benchmark::DoNotOptimize(sink);
    // Multiplies the count by the iterations, divides by the time and inverts, which gives seconds
    // per tween: 200 us per update over 10000 tweens is 2e-8, printed as 20n.
    state.counters["ns_per_tween"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    // Should equal the count asked for; a lower number means tweens ended and the time per tween
    // is off.
    state.counters["running"] = tweens.activeCount();
}
BENCHMARK(BM_TweenUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Whole frames of a scene whose only work is tweens (the frame loop's own cost included).
void BM_TweenSceneFrame(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 10000; ++i)
        Tweens::LocalMove(scene.CreateObject("T")->transform(), {0, 1, 0}, 0.4f).SetLoops(-1, LoopType::Yoyo);
    scene.RunFrames(3);
    long before = static_cast<long>(support::AllocationCount());
    for (auto _ : state) scene.Frame(1.0f / 60.0f);
    state.counters["allocs_per_frame"] =
        static_cast<double>(static_cast<long>(support::AllocationCount()) - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TweenSceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
