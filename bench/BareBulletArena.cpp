// A reference arena in Bullet alone, without the engine: a ground and zone floors, resting
// kinematic planks with their pickup triggers, four kinematic racer capsules running
// circles through them, and the same collision filtering (triggers report, never block).
// What an engine step over Bullet cannot beat; BM_GameStepLargestMap is held against it.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Bullet pairs two objects only if each one's mask contains the other's group. Racers leave out
// their own group and so pass through each other, and triggers accept racers alone, so resting
// planks and pickups make no pairs among themselves.
constexpr int kGroupWorld = 1, kGroupRacer = 2, kGroupPlank = 4, kGroupTrigger = 8;

struct BareArena {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(40, 0.5f, 40)};
    btBoxShape zoneShape{btVector3(6, 0.25f, 6)};
    btBoxShape plankShape{btVector3(0.45f, 0.07f, 0.25f)};
    btSphereShape pickupShape{0.8f};
    btCapsuleShape racerShape{0.4f, 1.0f};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> racers;
    float angle = 0;

    // Mass 0 gives a body that forces do not move, and `flags` adds to the flags Bullet has
    // already set. The transform is set before the body joins the world, so its first broadphase
    // box is computed at the right place. `objects` owns the body; the returned pointer is only
    // borrowed.
    btCollisionObject* Add(btCollisionShape* shape, btVector3 at, int group, int mask, int flags) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        auto body = std::make_unique<btRigidBody>(info);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        body->setCollisionFlags(body->getCollisionFlags() | flags);
        world.addRigidBody(body.get(), group, mask);
        objects.push_back(std::move(body));
        return objects.back().get();
    }

    BareArena() {
        // Only active objects get their bounding boxes refreshed each step, so the sleeping planks
        // and pickups cost nothing there.
        world.setForceUpdateAllAabbs(false);
        Add(&groundShape, {0, -0.5f, 0}, kGroupWorld, kGroupRacer | kGroupPlank, btCollisionObject::CF_STATIC_OBJECT);
        for (int z = 0; z < 6; ++z) {
            // Six zones in a grid of three by two, 14 apart; `y` here is the world's z. Zone 4
            // lands at x = 0, z = 7.
            float x = static_cast<float>(z % 3) * 14 - 14, y = static_cast<float>(z / 3) * 14 - 7;
            Add(&zoneShape, {x, 0.25f, y}, kGroupWorld, kGroupRacer | kGroupPlank, btCollisionObject::CF_STATIC_OBJECT);
            for (int i = 0; i < 24; ++i) {
                // 24 planks in rows of six, 1.6 apart. Zone tops are at 0.5 and a plank's half
                // height is 0.07, so planks rest 0.03 above the floor.
                btVector3 at(x + static_cast<float>(i % 6) * 1.6f - 4, 0.6f, y + static_cast<float>(i / 6) * 1.6f - 2.4f);
                auto* plank = Add(&plankShape, at, kGroupPlank, kGroupWorld | kGroupRacer, btCollisionObject::CF_KINEMATIC_OBJECT);
                plank->setActivationState(ISLAND_SLEEPING);
                auto* pickup = Add(&pickupShape, at, kGroupTrigger, kGroupRacer,
                                   btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
                pickup->setActivationState(ISLAND_SLEEPING);
            }
        }
        for (int r = 0; r < 4; ++r) {
            // The cast holds because Add creates nothing but rigid bodies. The capsule's half
            // height is 0.4 + 1.0 / 2 = 0.9, so at this height its foot touches y = 0.
            auto* racer = static_cast<btRigidBody*>(Add(&racerShape, {0, 0.9f, 0}, kGroupRacer,
                                                        kGroupWorld | kGroupPlank | kGroupTrigger,
                                                        btCollisionObject::CF_KINEMATIC_OBJECT));
            // Racers must stay active: Bullet skips pairs in which both objects sleep, and it
            // would not refresh their boxes as they move.
            racer->setActivationState(DISABLE_DEACTIVATION);
            racers.push_back(racer);
        }
    }

    void Step() {
        angle += 0.02f * 0.6f;
        for (std::size_t r = 0; r < racers.size(); ++r) {
            // The racers are about a quarter turn apart on circles of radius 6, 10, 14 and 18. At
            // 0.012 radians a step the outermost moves about 0.22 units.
            float a = angle + static_cast<float>(r) * 1.57f, radius = 6.0f + 4.0f * static_cast<float>(r);
            racers[r]->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                                     btVector3(radius * std::cos(a), 0.9f, radius * std::sin(a))));
        }
        // With zero substeps Bullet takes exactly one step of the given length, with no time
        // carried over between calls.
        world.stepSimulation(0.02f, 0, 0.02f);
    }
};

void BM_BareBulletArena(benchmark::State& state) {
    BareArena arena;
    for (int i = 0; i < 100; ++i) arena.Step();
    for (auto _ : state) arena.Step();
    state.counters["objects"] = arena.world.getNumCollisionObjects();
    state.counters["manifolds"] = arena.dispatcher.getNumManifolds();
}
// The fixed count makes each repetition do the same work on a newly built arena: 500 steps of
// 0.012 radians are 6 radians, just short of a full circle.
BENCHMARK(BM_BareBulletArena)->Unit(benchmark::kMicrosecond)->Iterations(500)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
