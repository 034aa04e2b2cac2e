// One capsule-box pair's contact update, as a racer standing and walking on a plank sees
// it each step: Bullet's convex algorithm (0) against the closed-form one (1).
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include "engine/physics/CapsuleBoxContact.h"
#include "engine/physics/PhysicsInternal.h"

namespace {

void BM_CapsuleBoxContact(benchmark::State& state) {
    using namespace engine::physics_detail;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    CapsuleBoxAlgorithm::CreateFunc ours;
    btCollisionAlgorithmCreateFunc* create =
        state.range(0) ? &ours : config.getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE);
    ResizableCapsule capsule;
    capsule.Set(0.4f, 1.0f);  // a racer: 1.8 tall
    btBoxShape plank(btVector3(1.35f, 0.21f, 1.25f));
    plank.setMargin(0.04f);
    plank.setImplicitShapeDimensions(btVector3(1.31f, 0.17f, 1.21f));
    btCollisionObject racer, box;
    racer.setCollisionShape(&capsule);
    box.setCollisionShape(&plank);
    btCollisionObjectWrapper w0(nullptr, &capsule, &racer, racer.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper w1(nullptr, &plank, &box, box.getWorldTransform(), -1, -1);
    btCollisionAlgorithmConstructionInfo ci;
    ci.m_dispatcher1 = &dispatcher;
    btCollisionAlgorithm* algorithm = create->CreateCollisionAlgorithm(ci, &w0, &w1);
    btManifoldResult result(&w0, &w1);
    btDispatcherInfo info;
    float x = -1;
    for (auto _ : state) {
        // Walking across, slightly sunk and a little tilted as the solver leaves it.
        x = x > 1 ? -1 : x + 0.01f;
        racer.getWorldTransform().setOrigin(btVector3(x, 0.21f + 0.9f - 0.005f, 0.3f));
        racer.getWorldTransform().setRotation(btQuaternion(btVector3(0, 0, 1), 0.02f * x));
        algorithm->processCollision(&w0, &w1, info, &result);
        benchmark::DoNotOptimize(result.getPersistentManifold());
    }
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
}
BENCHMARK(BM_CapsuleBoxContact)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace
