// Physics step, motor step and their heap use in steady state.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

// Counts heap allocations, Bullet's included (it allocates with malloc). Weak, so another
// benchmark file may bring its own counter.
static std::atomic<long> gPhysicsBenchAllocations{0};
// The hooks below forward to these glibc entry points, since calling malloc from inside malloc
// would recurse. free is not replaced: the blocks still come from glibc's own heap.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" __attribute__((weak)) void* malloc(std::size_t n) {
    // Relaxed order is enough because the counter is a plain tally and guards no other data.
    gPhysicsBenchAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
extern "C" __attribute__((weak)) void* calloc(std::size_t n, std::size_t m) {
    gPhysicsBenchAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, m);
}
extern "C" __attribute__((weak)) void* realloc(void* p, std::size_t n) {
    // Counts as one allocation even when the block is resized in place.
    gPhysicsBenchAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}

using namespace engine;

namespace {

/// Walks in a circle, like a racer steering round a zone.
struct CircleWalker : ICharacterController {
    // Must be set before the first velocity update, which dereferences it; BenchScene does so.
    KinematicCharacterMotor* motor = nullptr;
    float angle = 0;
    float vertical = 0;
    void UpdateVelocity(Vector3& v, float dt) override {
        // At 1.2 rad/s and speed 8 the circle has a radius of about 6.7 and takes about 5.2 s; a
        // 0.02 s step turns it by 0.024 rad.
        angle += dt * 1.2f;
        // Fall speed builds up between calls, by 1.4 per 0.02 s step, and drops to zero on stable
        // ground. The incoming velocity is ignored and overwritten as a whole.
        vertical = motor->groundingStatus().isStableOnGround ? 0 : vertical - 70 * dt;
        v = Vector3(std::cos(angle), 0, std::sin(angle)) * 8 + Vector3::up() * vertical;
    }
};

struct BenchScene {
    Scene s;
    CircleWalker walkers[4];
    KinematicCharacterMotor* motors[4];

    BenchScene() {
        auto box = [&](const char* name, Vector3 p, Vector3 size, bool trigger) {
            SceneObject* o = s.CreateObject(name);
            o->transform().setPosition(p);
            auto* b = o->AddComponent<BoxCollider>();
            b->setSize(size);
            b->setIsTrigger(trigger);
        };
        box("Ground", {0, -0.5f, 0}, {200, 1, 200}, false);
        // Walls are 2 wide at a spacing of 3, from x = -60 to 54, which leaves gaps of 1.
        for (int i = 0; i < 39; ++i) box("Wall", {-60.0f + 3.0f * i, 1, 40}, {2, 2, 1}, false);
        for (int i = 0; i < 20; ++i) box("Zone", {-50.0f + 5.0f * i, 1, -20}, {4, 2, 4}, true);
        // Resting planks: body and pickup trigger on the root, the solid box on a child.
        for (int i = 0; i < 300; ++i) {
            SceneObject* plank = s.CreateObject("Plank");
            // Ten rows of thirty: the remainder picks the column and the integer quotient the row,
            // so i = 31 lands at x = -28, z = 7. The solid box is 0.1 thick, so from y = 0.3 a
            // plank drops 0.25 to the ground.
            plank->transform().setPosition({-30.0f + 2.0f * (i % 30), 0.3f, 5.0f + 2.0f * (i / 30)});
            plank->AddComponent<Rigidbody>();
            auto* pickup = plank->AddComponent<SphereCollider>();
            pickup->setIsTrigger(true);
            pickup->setRadius(0.8f);
            SceneObject* solid = s.CreateObject("Solid", &plank->transform());
            solid->AddComponent<BoxCollider>()->setSize({0.6f, 0.1f, 1.2f});
        }
        for (int i = 0; i < 4; ++i) {
            SceneObject* r = s.CreateObject("Racer");
            r->transform().setPosition({-40.0f + 20.0f * i, 0, -10});
            motors[i] = r->AddComponent<KinematicCharacterMotor>();
            // Motor and walker need each other, so both links are made before any step runs.
            walkers[i].motor = motors[i];
            motors[i]->setController(&walkers[i]);
        }
        // Let the planks come to rest.
        for (int i = 0; i < 300; ++i) PhysicsWorld::Of(s).Step(0.02f);
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    BenchScene b;
    PhysicsWorld& w = PhysicsWorld::Of(b.s);
    long probe = gPhysicsBenchAllocations.load();
    // Proves that the counting hooks are the ones linked in: they are weak, and if another malloc
    // took their place the count would stay put and a zero result would mean nothing. The volatile
    // pointer keeps the compiler from dropping the new/delete pair.
    void* volatile probeBlock = ::operator new(16);
    ::operator delete(probeBlock);
    if (gPhysicsBenchAllocations.load() == probe) state.SkipWithError("allocation counter not installed");
    long allocations = 0, steps = 0;
    for (auto _ : state) {
        // Read right around the step, so allocations made by the benchmark loop itself are not
        // counted.
        long before = gPhysicsBenchAllocations.load();
        w.Step(0.02f);
        allocations += gPhysicsBenchAllocations.load() - before;
        ++steps;
    }
    state.counters["allocsPerStep"] = static_cast<double>(allocations) / static_cast<double>(steps);
    state.counters["awakeBodies"] = w.awakeBodyCount();
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_MotorStep(benchmark::State& state) {
    BenchScene b;
    long allocations = 0, steps = 0;
    for (auto _ : state) {
        long before = gPhysicsBenchAllocations.load();
        // Drives one motor directly without stepping the world, so the figure holds neither the
        // rigid bodies' step nor the other three motors.
        b.motors[0]->Simulate(0.02f);
        allocations += gPhysicsBenchAllocations.load() - before;
        ++steps;
    }
    state.counters["allocsPerStep"] = static_cast<double>(allocations) / static_cast<double>(steps);
}
BENCHMARK(BM_MotorStep)->Unit(benchmark::kMicrosecond);

}  // namespace

// The benchmark binary's entry point, unless another benchmark file brings one.
__attribute__((weak)) int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows; anything left over ends the run with exit
    // code 1 before a benchmark starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
