#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PhysicsTestUtil.h"
#include "engine/content/Resources.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine;
using namespace physics_test;
using enginetest::LogCapture;
using enginetest::TempDir;

namespace {

physics_detail::WorldImpl& Impl(Scene& s) { return PhysicsWorld::Of(s).impl(); }

btRigidBody& BulletBody(Scene& s, Rigidbody& rb) {
    for (physics_detail::BodyProxy* b : Impl(s).bodies)
        if (b->rb == &rb) return *b->body;
    ADD_FAILURE() << "no body for " << rb.object().name();
    static btRigidBody none(0, nullptr, nullptr);
    return none;
}

bool Listed(Scene& s, Rigidbody& rb) {
    const btRigidBody* b = &BulletBody(s, rb);
    auto& w = Impl(s).world;
    for (int i = 0; i < w.listedCount(); ++i)
        if (w.nonStaticBody(i) == b) return true;
    return false;
}

// A plank as the game makes it: the body on the root, its one solid on a child at the origin.
Rigidbody* AddPlank(Scene& s, const char* name, Vector3 at, bool kinematic) {
    SceneObject* o = s.CreateObject(name);
    o->transform().setPosition(at);
    auto* rb = o->AddComponent<Rigidbody>();
    rb->setIsKinematic(kinematic);
    rb->setUseGravity(!kinematic);
    SceneObject* solid = s.CreateObject("Solid", &o->transform());
    solid->AddComponent<BoxCollider>()->setSize({0.9f, 0.14f, 0.5f});
    return rb;
}

}  // namespace

// The shipped sleep delay: a crate that landed sleeps about that long after it stopped.
TEST(PhysicsSleep, ShippedDelayPutsARestingCrateToSleep) {
    Resources res{LUMBER_CONTENT_DIR};
    ASSERT_TRUE(res.LoadPhysicsTuning());
    const float delay = res.physicsTuning().sleepSeconds;
    EXPECT_GT(delay, 0.2f);
    EXPECT_LE(delay, 2.0f);
    Scene s;
    s.setResources(&res);
    AddGround(s);
    SceneObject* o = s.CreateObject("Crate");
    o->transform().setPosition({0, 0.52f, 0});
    o->AddComponent<BoxCollider>();
    auto* rb = o->AddComponent<Rigidbody>();
    s.RunSeconds(delay * 0.6f);
    EXPECT_FALSE(rb->IsSleeping());
    s.RunSeconds(delay * 0.6f + 0.3f);
    EXPECT_TRUE(rb->IsSleeping());
}

TEST(PhysicsSleep, BadTuningIsRefusedNamingFileAndField) {
    struct Case {
        const char* field;
        const char* value;
    };
    const Case cases[] = {
        {"sleepSeconds", "0"},           {"sleepSeconds", "-1"},           {"sleepSeconds", "\"soon\""},
        {"sleepSeconds", "1e9"},         {"solverIterations", "0"},        {"solverIterations", "2.5"},
        {"solverIterations", "1000"},    {"solverIterations", "\"ten\""}, {"solverResidualThreshold", "-0.1"},
        {"solverResidualThreshold", "5"}, {"solverResidualThreshold", "null"}, {"maxAngularSpeed", "0"},
        {"maxAngularSpeed", "\"fast\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        TempDir d;
        // A good value beside the bad one is refused with it: nothing changes.
        d.Write("Engine/Physics.json", std::string(R"({"sleepSeconds": 0.5, ")") + c.field + "\": " + c.value + "}");
        Resources r(d.path());
        LogCapture log;
        EXPECT_FALSE(r.LoadPhysicsTuning());
        EXPECT_TRUE(log.Contains(std::string("Engine/Physics.json: $.") + c.field));
        EXPECT_EQ(r.physicsTuning().sleepSeconds, PhysicsTuning{}.sleepSeconds);
        EXPECT_EQ(r.physicsTuning().solverIterations, PhysicsTuning{}.solverIterations);
        EXPECT_EQ(r.physicsTuning().solverResidualThreshold, PhysicsTuning{}.solverResidualThreshold);
        EXPECT_EQ(r.physicsTuning().maxAngularSpeed, PhysicsTuning{}.maxAngularSpeed);
    }
}

// Sleepers leave Bullet's body list. Moving a sleeping kinematic deck puts it back, the
// crate asleep on it is woken by Bullet and lifted with it, and both leave again once
// they have stood still.
TEST(PhysicsSleep, AKinematicSleeperIsUnlistedUntilItMoves) {
    Scene s;
    Rigidbody* deck = AddPlank(s, "Deck", {0, 0, 0}, true);
    deck->transform().setLocalScale({6, 1, 6});
    Rigidbody* crate = AddPlank(s, "Crate", {0, 0.2f, 0}, false);
    s.RunSeconds(3);
    ASSERT_TRUE(crate->IsSleeping());
    EXPECT_FALSE(Listed(s, *deck));
    EXPECT_FALSE(Listed(s, *crate));
    for (int i = 1; i <= 30; ++i) {
        deck->transform().setPosition({0, 0.02f * static_cast<float>(i), 0});
        s.RunSeconds(0.05f);
        EXPECT_TRUE(Listed(s, *deck));
    }
    EXPECT_FALSE(crate->IsSleeping());
    EXPECT_TRUE(Listed(s, *crate));
    EXPECT_GT(crate->transform().position().y, 0.65f);  // lifted with the deck
    s.RunSeconds(3);
    EXPECT_FALSE(Listed(s, *deck));
    EXPECT_FALSE(Listed(s, *crate));
    EXPECT_NEAR(crate->transform().position().y, 0.6f + 0.14f, 0.03f);
    // Taken out of the world while unlisted, and back: listed once, as Bullet knows it.
    deck->setEnabled(false);
    deck->setEnabled(true);
    s.RunSeconds(0.1f);
    EXPECT_TRUE(Listed(s, *deck));
    EXPECT_EQ(Impl(s).world.unlistedCount(), 0);
}

// A body that is one solid at its origin collides with the solid's own shape, and so does
// a kinematic body whose one solid is off its origin. Either way casts, triggers and
// contacts name the collider and see it where it is.
TEST(PhysicsSleep, OneSolidAtTheOriginIsTheBodysShape) {
    Scene s;
    AddGround(s);
    Rigidbody* plank = AddPlank(s, "Plank", {0, 0.07f, 0}, true);
    auto shapeOf = [&s](Rigidbody& rb) { return BulletBody(s, rb).getCollisionShape()->getShapeType(); };
    BoxCollider* zone = AddBox(s, "Zone", {0, 2, 0}, {2, 1, 2}, true);
    auto* zoneLog = zone->object().AddComponent<ContactRecorder>();
    s.RunSeconds(0.1f);
    EXPECT_EQ(shapeOf(*plank), BOX_SHAPE_PROXYTYPE);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(s, {0, 5, 0}, {0, -1, 0}, 10, &hit, Physics::kAllLayers, QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider->object().name(), "Solid");
    EXPECT_NEAR(hit.point.y, 0.14f, 0.01f);
    // Into the zone and out: one enter, one exit.
    plank->transform().setPosition({0, 2, 0});
    s.RunSeconds(0.1f);
    plank->transform().setPosition({0, 0.07f, 0});
    s.RunSeconds(0.1f);
    EXPECT_EQ(zoneLog->enters, 1);
    EXPECT_EQ(zoneLog->exits, 1);
    // The solid leaves the origin: still the shape of this kinematic body, where its
    // transform says.
    SceneObject* solid = &plank->transform().Find("Solid")->object();
    solid->transform().setLocalPosition({0, 1, 0});
    s.RunSeconds(0.1f);
    EXPECT_EQ(shapeOf(*plank), BOX_SHAPE_PROXYTYPE);
    ASSERT_TRUE(Physics::Raycast(s, {0, 5, 0}, {0, -1, 0}, 10, &hit, Physics::kAllLayers, QueryTriggers::Ignore));
    EXPECT_NEAR(hit.point.y, 1.14f, 0.01f);
    // Dynamic and back at the origin: it falls, lands on its solid and rests flat.
    solid->transform().setLocalPosition({0, 0, 0});
    plank->setIsKinematic(false);
    plank->setUseGravity(true);
    plank->transform().setPosition({0, 1.5f, 0});
    s.RunSeconds(3);
    EXPECT_EQ(shapeOf(*plank), BOX_SHAPE_PROXYTYPE);
    EXPECT_NEAR(plank->transform().position().y, 0.07f, 0.02f);
    EXPECT_TRUE(plank->IsSleeping());
}

// Every way our code wakes a sleeper lists it again before the next step looks.
TEST(PhysicsSleep, EveryWakeUpListsTheSleeperAgain) {
    struct Case {
        const char* name;
        bool kinematic;
        void (*wake)(Rigidbody&);
    };
    const Case cases[] = {
        {"WakeUp, kinematic", true, [](Rigidbody& rb) { rb.WakeUp(); }},
        {"gravity on, kinematic", true, [](Rigidbody& rb) { rb.setUseGravity(true); }},
        {"WakeUp", false, [](Rigidbody& rb) { rb.WakeUp(); }},
        {"velocity", false, [](Rigidbody& rb) { rb.setVelocity({0, 2, 0}); }},
        {"spin", false, [](Rigidbody& rb) { rb.setAngularVelocity({0, 2, 0}); }},
        {"impulse", false, [](Rigidbody& rb) { rb.AddForce({0, 2, 0}, ForceMode::Impulse); }},
        {"torque", false, [](Rigidbody& rb) { rb.AddTorque({0, 2, 0}, ForceMode::Impulse); }},
        {"gravity off", false, [](Rigidbody& rb) { rb.setUseGravity(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        AddGround(s);
        Rigidbody* rb = AddPlank(s, "Plank", {0, 0.07f, 0}, c.kinematic);
        s.RunSeconds(3);
        ASSERT_FALSE(Listed(s, *rb));
        c.wake(*rb);
        EXPECT_TRUE(Listed(s, *rb));
        EXPECT_TRUE(BulletBody(s, *rb).isActive());
        s.RunSeconds(4);
        EXPECT_FALSE(Listed(s, *rb));
    }
    // The world's gravity changing wakes everything.
    Scene s;
    AddGround(s);
    Rigidbody* rb = AddPlank(s, "Plank", {0, 0.07f, 0}, false);
    s.RunSeconds(3);
    ASSERT_FALSE(Listed(s, *rb));
    PhysicsWorld::Of(s).setGravity({0, -5, 0});
    EXPECT_TRUE(Listed(s, *rb));
}

// A carried plank (kinematic, nothing solid) stays out of Bullet's world. Let go, it flies
// off with the velocity of its last move, however long ago that was; a jump carries none.
TEST(PhysicsSleep, ACarriedPlankLetGoKeepsItsLastMove) {
    Scene s;
    SceneObject* o = s.CreateObject("Carried");
    auto* rb = o->AddComponent<Rigidbody>();
    rb->setIsKinematic(true);
    rb->setUseGravity(false);
    PhysicsWorld& w = PhysicsWorld::Of(s);
    const float dt = 0.02f;
    w.Step(dt);
    ASSERT_EQ(Impl(s).bodies.size(), 1u);
    ASSERT_TRUE(Impl(s).bodies[0]->parked);
    for (int i = 1; i <= 5; ++i) {
        o->transform().setPosition({0.1f * static_cast<float>(i), 0, 0.05f * static_cast<float>(i * i)});
        w.Step(dt);
    }
    // The last move: 0.1 along x and 0.45 along z in one step.
    EXPECT_NEAR(rb->velocity().x, 5.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().z, 22.5f, 1e-3f);
    for (int i = 0; i < 3; ++i) w.Step(dt);  // held still: nothing moved, nothing new
    EXPECT_NEAR(rb->velocity().x, 5.0f, 1e-3f);
    o->transform().setPosition({0.6f, 0, 1.25f});
    w.Step(dt);
    rb->setIsKinematic(false);  // let go
    EXPECT_NEAR(rb->velocity().x, 5.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-3f);
    // Picked up again and carried off far in one step: a teleport, no velocity.
    rb->setIsKinematic(true);
    w.Step(dt);
    o->transform().setPosition({10, 0, 0});
    w.Step(dt);
    EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 1e-4f);
    // A velocity set while carried is what it has until it moves again.
    rb->setVelocity({0, 3, 0});
    w.Step(dt);
    EXPECT_NEAR(rb->velocity().y, 3.0f, 1e-4f);
    o->transform().setPosition({10.2f, 0, 0});
    w.Step(dt);
    EXPECT_NEAR(rb->velocity().x, 10.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-4f);
}

// A kinematic body of one solid off its origin, as a racer's capsule: the solid's shape is
// the body's, Bullet's body sits at the solid, and nothing of that shows outside.
TEST(PhysicsSleep, AKinematicBodyWithAnOffsetSolidUsesItsShape) {
    Scene s;
    AddGround(s);
    SceneObject* racer = s.CreateObject("Racer");
    auto* rb = racer->AddComponent<Rigidbody>();
    rb->setIsKinematic(true);
    rb->setUseGravity(false);
    auto* capsule = racer->AddComponent<CapsuleCollider>();
    capsule->setRadius(0.4f);
    capsule->setHeight(1.8f);
    capsule->setCenter({0, 0.9f, 0});
    BoxCollider* zone = AddBox(s, "Zone", {0, 0.5f, 30}, {2, 1, 2}, true);
    auto* zoneLog = zone->object().AddComponent<ContactRecorder>();
    PhysicsWorld& w = PhysicsWorld::Of(s);
    const float dt = 0.02f;
    w.Step(dt);
    btRigidBody& body = BulletBody(s, *rb);
    EXPECT_EQ(body.getCollisionShape()->getShapeType(), CAPSULE_SHAPE_PROXYTYPE);
    EXPECT_NEAR(body.getWorldTransform().getOrigin().y(), 0.9f, 1e-5f);
    // Far out and turning: the capsule is found where it stands, the body is not rebuilt,
    // and the velocity is the transform's.
    physics_detail::BodyProxy* proxy = Impl(s).bodies[0];
    const btCompoundShape* built = proxy->compound.get();  // a new one at every rebuild
    for (int i = 1; i <= 10; ++i) {
        racer->transform().SetPositionAndRotation({0, 0, 500.0f + 0.1f * static_cast<float>(i)},
                                                  Quaternion::Euler(0, 20.0f * static_cast<float>(i), 0));
        w.Step(dt);
        EXPECT_EQ(proxy->compound.get(), built);
    }
    EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-2f);
    EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-2f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(s, {0, 5, 501}, {0, -1, 0}, 10, &hit, Physics::kAllLayers, QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider, capsule);
    EXPECT_NEAR(hit.point.y, 1.8f, 0.01f);
    // Through a zone: one enter, one exit.
    racer->transform().setPosition({0, 0, 30});
    w.Step(dt);
    racer->transform().setPosition({0, 0, 40});
    w.Step(dt);
    EXPECT_EQ(zoneLog->enters, 1);
    EXPECT_EQ(zoneLog->exits, 1);
    // The solid moves on the body: the body follows it there.
    capsule->setCenter({0, 2.9f, 0});
    w.Step(dt);
    ASSERT_TRUE(Physics::Raycast(s, {0, 5, 40}, {0, -1, 0}, 10, &hit, Physics::kAllLayers, QueryTriggers::Ignore));
    EXPECT_NEAR(hit.point.y, 3.8f, 0.01f);
    // Dynamic: a compound again, which falls and rests on the ground.
    rb->setIsKinematic(false);
    rb->setUseGravity(true);
    rb->setFreezeRotation(true);
    s.RunSeconds(3);
    EXPECT_EQ(BulletBody(s, *rb).getCollisionShape()->getShapeType(), COMPOUND_SHAPE_PROXYTYPE);
    EXPECT_NEAR(racer->transform().position().y, -2.0f, 0.05f);
}

// The bounds pass looks only at listed bodies and moving lone objects: whatever else is in
// the world must be asleep whenever a step may begin, through sleeping, waking, triggers
// that sleep with their body and colliders taken out and put back.
TEST(PhysicsSleep, OnlyListedObjectsCanBeAwakeBetweenSteps) {
    Scene s;
    AddGround(s);
    AddBox(s, "Wall", {3, 0.5f, 0}, {0.2f, 1, 4});
    Rigidbody* dyn = AddPlank(s, "Falling", {0, 2, 0}, false);
    Rigidbody* kin = AddPlank(s, "Resting", {1, 0.07f, 0}, true);
    SceneObject* sensor = s.CreateObject("Sensor", &kin->object().transform());
    auto* trigger = sensor->AddComponent<BoxCollider>();
    trigger->setIsTrigger(true);
    trigger->setSize({0.5f, 0.5f, 0.5f});
    auto& w = Impl(s).world;
    int checked = 0;
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const btCollisionObjectArray& all = w.getCollisionObjectArray();
        for (int i = 0; i < w.movingCount(); ++i) {
            const btCollisionObject* o = w.movingObject(i);
            ASSERT_GE(o->getWorldArrayIndex(), 0);
            ASSERT_LT(o->getWorldArrayIndex(), all.size());
            EXPECT_EQ(all[o->getWorldArrayIndex()], o);
            // The bounds pass reads only the first awakeMovingCount().
            if (o->isActive()) {
                EXPECT_LT(i, w.awakeMovingCount()) << "a moving object awake but left out";
            }
        }
        for (int i = 0; i < all.size(); ++i) {
            const btCollisionObject* o = all[i];
            if (!o->isActive()) continue;
            bool listed = false;
            for (int j = 0; j < w.listedCount() && !listed; ++j) listed = w.nonStaticBody(j) == o;
            for (int j = 0; j < w.movingCount() && !listed; ++j) listed = w.movingObject(j) == o;
            EXPECT_TRUE(listed) << "object " << i << " is awake but not looked at";
            ++checked;
        }
    };
    auto run = [&](const char* when, float seconds) {
        for (float t = 0; t < seconds; t += 0.1f) {
            s.RunSeconds(0.1f);
            check(when);
        }
    };
    run("settling", 4);
    ASSERT_FALSE(Listed(s, *dyn));
    ASSERT_FALSE(Listed(s, *kin));
    kin->object().transform().setPosition({1.5f, 0.07f, 0});
    check("moved");
    run("after the move", 1);
    trigger->setEnabled(false);
    run("trigger off", 0.5f);
    trigger->setEnabled(true);
    run("trigger on", 0.5f);
    dyn->setVelocity({2, 1, 0});
    run("thrown at the wall", 4);
    EXPECT_FALSE(Listed(s, *dyn));
    EXPECT_GT(checked, 0);
}

// A trigger on a body sleeps and wakes with it, whichever way the body wakes: the sync looks
// only at bodies whose triggers were awake and at listed ones, so each way must list it.
TEST(PhysicsSleep, TriggersOnABodySleepAndWakeWithIt) {
    struct Case {
        const char* name;
        bool kinematic;
        void (*wake)(Scene&, Rigidbody&);
    };
    const Case cases[] = {
        {"kinematic moved", true, [](Scene&, Rigidbody& rb) { rb.transform().setPosition({0.5f, 0.07f, 0}); }},
        {"WakeUp", false, [](Scene&, Rigidbody& rb) { rb.WakeUp(); }},
        {"impulse", false, [](Scene&, Rigidbody& rb) { rb.AddForce({0, 2, 0}, ForceMode::Impulse); }},
        {"hit by a falling plank", false, [](Scene& s, Rigidbody&) { AddPlank(s, "Falling", {0, 0.6f, 0}, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        AddGround(s);
        Rigidbody* rb = AddPlank(s, "Plank", {0, 0.07f, 0}, c.kinematic);
        SceneObject* sensor = s.CreateObject("Sensor", &rb->transform());
        auto* trigger = sensor->AddComponent<BoxCollider>();
        trigger->setIsTrigger(true);
        trigger->setSize({0.5f, 0.5f, 0.5f});
        auto triggerAwake = [&] {
            for (physics_detail::BodyProxy* b : Impl(s).followerBodies)
                if (b->rb == rb && !b->followers.empty()) return b->followers[0]->object->isActive();
            ADD_FAILURE() << "the trigger follows no body";
            return false;
        };
        s.RunSeconds(3);
        ASSERT_FALSE(BulletBody(s, *rb).isActive());
        EXPECT_FALSE(triggerAwake());
        c.wake(s, *rb);
        for (int i = 0; i < 50 && !BulletBody(s, *rb).isActive(); ++i) s.RunSeconds(0.02f);
        ASSERT_TRUE(BulletBody(s, *rb).isActive());
        s.RunSeconds(0.05f);  // the trigger follows at the next step's sync
        EXPECT_TRUE(triggerAwake());
        s.RunSeconds(5);
        EXPECT_FALSE(BulletBody(s, *rb).isActive());
        EXPECT_FALSE(triggerAwake());
    }
}

// The island pass looks only at dynamic bodies, yet hands the solver what Bullet's pass
// over every object would: the same island of each object and the same union-find order,
// through sleeping stacks, a sleeper woken by a neighbour, a body turned kinematic and
// back, and one taken out of the world.
TEST(PhysicsSleep, IslandPassMatchesBulletsOwnOverEveryObject) {
    Scene s;
    AddGround(s);
    std::vector<Rigidbody*> crates;
    for (int stack = 0; stack < 3; ++stack)
        for (int level = 0; level < 3; ++level)
            crates.push_back(AddPlank(s, "Crate", {2.0f * static_cast<float>(stack), 0.07f + 0.15f * static_cast<float>(level), 0}, false));
    AddPlank(s, "Deck", {0, 0.07f, 2}, true);
    auto& w = Impl(s).world;
    btSimulationIslandManager& islands = *w.getSimulationIslandManager();
    struct Snapshot {
        std::vector<int> tags;
        std::vector<std::pair<int, int>> elements;
        bool operator==(const Snapshot&) const = default;
    };
    auto snapshot = [&] {
        Snapshot sn;
        const btCollisionObjectArray& all = w.getCollisionObjectArray();
        for (int i = 0; i < all.size(); ++i) sn.tags.push_back(all[i]->getIslandTag());
        btUnionFind& uf = islands.getUnionFind();
        for (int i = 0; i < uf.getNumElements(); ++i) sn.elements.emplace_back(uf.getElement(i).m_id, uf.getElement(i).m_sz);
        return sn;
    };
    int compared = 0, dynamicSeen = 0;
    auto compare = [&](const char* when) {
        SCOPED_TRACE(when);
        w.calculateSimulationIslands();
        Snapshot ours = snapshot();
        islands.updateActivationState(&w, w.getDispatcher());
        islands.storeIslandActivationState(&w);
        EXPECT_TRUE(ours == snapshot());
        dynamicSeen = std::max(dynamicSeen, static_cast<int>(ours.elements.size()));
        ++compared;
    };
    for (int i = 0; i < 20; ++i) {
        s.RunSeconds(0.1f);
        compare("settling");
    }
    ASSERT_TRUE(crates[0]->IsSleeping());
    crates[4]->AddForce({0, 0, 30}, ForceMode::Impulse);  // the middle stack topples onto nothing
    crates[8]->setIsKinematic(true);                       // was dynamic: leaves the islands
    s.RunSeconds(0.02f);
    compare("woken and turned");
    crates[2]->object().SetActive(false);
    for (int i = 0; i < 10; ++i) {
        s.RunSeconds(0.1f);
        compare("toppling");
    }
    crates[8]->setIsKinematic(false);
    crates[2]->object().SetActive(true);
    for (int i = 0; i < 30; ++i) {
        s.RunSeconds(0.1f);
        compare("back");
    }
    EXPECT_EQ(compared, 61);
    EXPECT_EQ(dynamicSeen, 9);
}

// Contacts between sleepers are kept while they sleep, not looked at again: crates that
// landed, fell asleep and were woken without leaving the ground touch it once; one lifted
// off and dropped back touches it again.
TEST(PhysicsSleep, SleepersKeepTheirContactsUntilTheyPart) {
    Scene s;
    AddGround(s);
    std::vector<ContactRecorder*> logs;
    std::vector<Rigidbody*> crates;
    for (int i = 0; i < 3; ++i) {
        SceneObject* o = s.CreateObject("Crate" + std::to_string(i));
        o->transform().setPosition({2.0f * static_cast<float>(i), 0.52f, 0});
        o->AddComponent<BoxCollider>();
        crates.push_back(o->AddComponent<Rigidbody>());
        logs.push_back(o->AddComponent<ContactRecorder>());
    }
    s.RunSeconds(3);
    for (Rigidbody* rb : crates) ASSERT_TRUE(rb->IsSleeping()) << rb->object().name();
    s.RunSeconds(1);  // asleep: nothing new
    crates[1]->AddForce({0.5f, 0, 0}, ForceMode::VelocityChange);  // slides, still on the ground
    crates[2]->transform().setPosition({4, 1.5f, 0});               // lifted: falls back
    s.RunSeconds(3);
    EXPECT_EQ(logs[0]->log, std::vector<std::string>{"collision Ground"});
    EXPECT_EQ(logs[1]->log, std::vector<std::string>{"collision Ground"});
    EXPECT_EQ(logs[2]->log, (std::vector<std::string>{"collision Ground", "collision Ground"}));
}
