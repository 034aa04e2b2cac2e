// One box-box pair's contact update as a plank settling on the ground sees it each step
// (range 1 = 0), or lying beside another plank a little apart, within the broad phase's
// margin (range 1 = 1): the two commonest pairs of a race. Bullet's box-box algorithm
// (range 0 = 0) against ours (1).
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>

#include "engine/physics/BoxBoxContact.h"

namespace {

void BM_BoxBoxContact(benchmark::State& state) {
    using namespace engine::physics_detail;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    BoxBoxAlgorithm::CreateFunc ours;
    btBoxBoxCollisionAlgorithm::CreateFunc bullet;
    btCollisionAlgorithmCreateFunc* create = state.range(0) ? static_cast<btCollisionAlgorithmCreateFunc*>(&ours)
                                                            : static_cast<btCollisionAlgorithmCreateFunc*>(&bullet);
    const bool beside = state.range(1);
    auto boxShape = [](btVector3 half) {
        btBoxShape* b = new btBoxShape(half);
        b->setMargin(0.04f);
        b->setImplicitShapeDimensions(half - btVector3(0.04f, 0.04f, 0.04f));
        return b;
    };
    btBoxShape* lower = beside ? boxShape({0.45f, 0.07f, 0.25f}) : boxShape({100, 0.5f, 100});
    btBoxShape* plank = boxShape({0.45f, 0.07f, 0.25f});
    btCollisionObject ground, box;
    ground.setCollisionShape(lower);
    ground.getWorldTransform().setOrigin(btVector3(0, beside ? 0.07f : -0.5f, 0));
    box.setCollisionShape(plank);
    // The static box first, as the world's pairs with the ground come.
    btCollisionObjectWrapper w0(nullptr, lower, &ground, ground.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper w1(nullptr, plank, &box, box.getWorldTransform(), -1, -1);
    btCollisionAlgorithmConstructionInfo ci;
    ci.m_dispatcher1 = &dispatcher;
    btCollisionAlgorithm* algorithm = create->CreateCollisionAlgorithm(ci, &w0, &w1);
    btManifoldResult result(&w0, &w1);
    btDispatcherInfo info;
    float t = 0;
    for (auto _ : state) {
        // Slightly sunk, rocking a little and turning as the solver leaves a settling plank.
        t = t > 1 ? -1 : t + 0.01f;
        box.getWorldTransform().setOrigin(btVector3(0.1f * t, 0.069f, beside ? 0.78f : 0.05f));
        box.getWorldTransform().setRotation(btQuaternion(btVector3(0, 1, 0), 0.8f + 0.1f * t) *
                                            btQuaternion(btVector3(1, 0, 0.3f).normalized(), 0.004f * t));
        algorithm->processCollision(&w0, &w1, info, &result);
        benchmark::DoNotOptimize(result.getPersistentManifold());
    }
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    delete lower;
    delete plank;
}
BENCHMARK(BM_BoxBoxContact)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kNanosecond);

}  // namespace
