#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PhysicsTestUtil.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;
using namespace physics_test;
using physics_detail::TriggerPairIndex;

namespace {

physics_detail::WorldImpl& Impl(Scene& s) { return PhysicsWorld::Of(s).impl(); }

Rigidbody* AddPlank(Scene& s, const std::string& name, Vector3 at, bool kinematic, BoxCollider** solidOut = nullptr) {
    SceneObject* o = s.CreateObject(name);
    o->transform().setPosition(at);
    auto* rb = o->AddComponent<Rigidbody>();
    rb->setIsKinematic(kinematic);
    rb->setUseGravity(!kinematic);
    SceneObject* solid = s.CreateObject(name + "Solid", &o->transform());
    auto* box = solid->AddComponent<BoxCollider>();
    box->setSize({0.9f, 0.14f, 0.5f});
    if (solidOut) *solidOut = box;
    return rb;
}

// Every trigger pair in Bullet's pair cache is in the index, and nothing else is.
void ExpectIndexMatchesCache(Scene& s, const char* when) {
    SCOPED_TRACE(when);
    physics_detail::WorldImpl& w = Impl(s);
    const btBroadphasePairArray& pairs = w.broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    std::size_t listed = 0;
    for (int i = 0; i < pairs.size(); ++i) {
        auto* o0 = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        if (!TriggerPairIndex::Listed(o0, o1)) continue;
        ++listed;
        EXPECT_TRUE(w.triggerPairs.Contains(o0, o1)) << "pair " << i << " missing";
    }
    EXPECT_EQ(w.triggerPairs.size(), listed);
}

// A zone with planks sleeping in it, a plank falling in, a kinematic racer passing through,
// a pickup sphere carried slowly over the planks (its pairs mostly keep their last answer),
// planks moved out, switched off and on, destroyed, the zone switched off and on and shrunk.
// With `everyPair` Bullet's own walk hands every pair to the near callback and its overlap
// test, as before the index and the remembered answers.
std::vector<std::string> RunZone(bool everyPair, bool checkIndex) {
    Scene s;
    AddGround(s);
    BoxCollider* zone = AddBox(s, "Zone", {0, 0.5f, 0}, {6, 2, 6}, true);
    auto* log = zone->object().AddComponent<ContactRecorder>();
    AddBox(s, "Pickup", {2, 0.5f, 2}, {1, 1, 1}, true);
    std::vector<Rigidbody*> planks;
    BoxCollider* solid1 = nullptr;
    for (int i = 0; i < 6; ++i)
        planks.push_back(AddPlank(s, "Plank" + std::to_string(i), {-2.0f + 0.8f * i, 0.07f, 2.0f}, true,
                                  i == 1 ? &solid1 : nullptr));
    AddPlank(s, "Falling", {0, 2, -1}, false);
    Rigidbody* racer = AddPlank(s, "Racer", {-10, 0.5f, 0}, true);
    SceneObject* carrier = s.CreateObject("Carrier");
    carrier->transform().setPosition({-4, 0.3f, 2});
    carrier->AddComponent<Rigidbody>()->setIsKinematic(true);
    SceneObject* pickup = s.CreateObject("Pickup", &carrier->transform());
    auto* sphere = pickup->AddComponent<SphereCollider>();
    sphere->setRadius(0.5f);
    sphere->setIsTrigger(true);
    auto* pickupLog = pickup->AddComponent<ContactRecorder>();
    Impl(s).world.getDispatchInfo().m_deterministicOverlappingPairs = everyPair;
    std::vector<std::string> events;
    auto run = [&](const char* when, int steps) {
        for (int i = 0; i < steps; ++i) {
            racer->transform().setPosition(racer->transform().position() + Vector3{0.25f, 0, 0});
            carrier->transform().setPosition(carrier->transform().position() + Vector3{0.02f, 0, 0});
            s.RunSeconds(0.02f);
            if (checkIndex) ExpectIndexMatchesCache(s, when);
        }
        for (const std::string& e : log->log) events.push_back(std::string(when) + ": " + e);
        for (const std::string& e : pickupLog->log) events.push_back(std::string(when) + ": pickup " + e);
        log->log.clear();
        pickupLog->log.clear();
    };
    run("settling", 150);  // the planks fall asleep; the racer crosses the zone
    planks[0]->transform().setPosition({10, 0.07f, 10});
    run("moved out", 5);
    solid1->setEnabled(false);
    run("solid off", 5);
    solid1->setEnabled(true);
    run("solid on", 5);
    s.Destroy(&planks[2]->object());
    run("destroyed", 5);
    zone->setEnabled(false);
    run("zone off", 5);
    zone->setEnabled(true);
    run("zone on", 5);
    planks[3]->transform().setPosition({0.5f, 0.07f, -2.5f});
    run("moved inside", 60);
    zone->setSize({2, 2, 2});
    run("zone shrunk", 5);
    return events;
}

}  // namespace

TEST(TriggerPairIndex, SameEventsAsVisitingEveryPair) {
    const std::vector<std::string> indexed = RunZone(false, true);
    const std::vector<std::string> every = RunZone(true, false);
    EXPECT_EQ(indexed, every);
    // The run must show each change: enters of the sleepers and the faller, the racer's pass.
    auto has = [&](const std::string& e) { return std::find(indexed.begin(), indexed.end(), e) != indexed.end(); };
    EXPECT_TRUE(has("settling: enter Plank0Solid"));
    EXPECT_TRUE(has("settling: enter FallingSolid"));
    EXPECT_TRUE(has("settling: exit RacerSolid"));
    EXPECT_TRUE(has("moved out: exit Plank0Solid"));
    EXPECT_TRUE(has("solid on: enter Plank1Solid"));
    EXPECT_TRUE(has("zone on: enter Plank3Solid"));
    EXPECT_TRUE(has("zone on: enter FallingSolid"));
    EXPECT_TRUE(has("settling: pickup enter Plank1Solid"));
    EXPECT_TRUE(has("settling: pickup exit Plank0Solid"));
    EXPECT_TRUE(has("moved inside: pickup enter Plank4Solid"));
    EXPECT_TRUE(has("zone shrunk: exit Plank3Solid"));
}
