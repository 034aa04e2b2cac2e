/*
 * Checks triggers, bodies, layers and queries by building small scenes, stepping them and
 * comparing the outcome with values worked out from the shapes. Callbacks are gathered by
 * recorders attached before the event under test, so their logs hold only what that test cares
 * about. A moved transform reaches the collision world in a step, which is why tests that move
 * something run frames before they query again; changes of size, layer or enabled state are
 * queried with no step between. Scenes run without resources except in the layer tests, which load
 * the layer table from the content directory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PhysicsTestUtil.h"
#include "engine/content/Resources.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;
using namespace physics_test;

namespace {

// Overwrites whatever velocity the motor passes in, y included, so the walker pushes on at 5 units
// a second along +z even after being blocked.
struct WalkForward : ICharacterController {
    Vector3 velocity{0, 0, 5};
    void UpdateVelocity(Vector3& v, float) override { v = velocity; }
};

}  // namespace

// Every kind of mover crosses a static trigger box: one enter, one exit, on both sides.
TEST(PhysicsTrigger, FiresOnceOnEntryAndOnceOnExit) {
    struct Case {
        const char* name;
        // Builds the mover in the given scene and returns the object that travels; the controller
        // is used by the motor case alone.
        std::function<SceneObject*(Scene&, WalkForward&)> make;
    };
    const Case cases[] = {
        {"dynamic body",
         [](Scene& s, WalkForward&) {
             SceneObject* o = s.CreateObject("Mover");
             o->transform().setPosition({0, 1, -5});
             o->AddComponent<SphereCollider>()->setRadius(0.4f);
             auto* rb = o->AddComponent<Rigidbody>();
             rb->setUseGravity(false);
             rb->setVelocity({0, 0, 5});
             return o;
         }},
        {"kinematic body moved by its transform",
         [](Scene& s, WalkForward&) {
             SceneObject* o = s.CreateObject("Mover");
             o->transform().setPosition({0, 1, -5});
             auto* rb = o->AddComponent<Rigidbody>();
             rb->setIsKinematic(true);
             // The box sits on a child, so this case also covers a collider whose object is not
             // the body's own.
             SceneObject* child = s.CreateObject("Solid", &o->transform());
             child->AddComponent<BoxCollider>()->setSize({0.6f, 0.1f, 1.2f});
             return o;
         }},
        {"motor capsule",
         [](Scene& s, WalkForward& controller) {
             SceneObject* o = s.CreateObject("Mover");
             o->transform().setPosition({0, 0, -5});
             o->AddComponent<KinematicCharacterMotor>()->setController(&controller);
             return o;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        AddGround(s);
        BoxCollider* trigger = AddBox(s, "Trigger", {0, 1, 0}, {4, 2, 2}, true);
        auto* inside = trigger->object().AddComponent<ContactRecorder>();
        WalkForward controller;
        SceneObject* mover = c.make(s, controller);
        // Added to the travelling object, so in the kinematic case the body's object must hear of
        // contacts made by its child's box.
        auto* moverLog = mover->AddComponent<ContactRecorder>();
        // Picked out by a word in the case name: renaming that case without "kinematic" would
        // leave its mover standing still.
        bool kinematic = std::string(c.name).find("kinematic") != std::string::npos;
        // 150 frames are 2.5 s, at 5 units a second 12.5 units: from z -5 to about 7.5, right
        // through the trigger, which spans z -1 to 1.
        for (int frame = 0; frame < 150; ++frame) {
            if (kinematic) mover->transform().setPosition({0, 1, -5 + frame * (5.0f / 60.0f)});
            s.Frame(1.0f / 60.0f);
        }
        EXPECT_GT(mover->transform().position().z, 4.0f);
        EXPECT_EQ(inside->enters, 1);
        EXPECT_EQ(inside->exits, 1);
        EXPECT_EQ(moverLog->enters, 1);
        EXPECT_EQ(moverLog->exits, 1);
        ASSERT_FALSE(inside->log.empty());
        // The trigger is told the collider it met, not the body, so the kinematic mover appears
        // under its child's name.
        EXPECT_EQ(inside->log.front(), "enter " + std::string(kinematic ? "Solid" : "Mover"));
    }
}

// Neither sphere ever moves: each enter counted here comes from a body appearing or from the
// trigger being switched on around it.
TEST(PhysicsTrigger, DisabledOrDestroyedInsideGetsNoMoreCalls) {
    Scene s;
    BoxCollider* trigger = AddBox(s, "Trigger", {0, 0, 0}, {4, 4, 4}, true);
    auto* log = trigger->object().AddComponent<ContactRecorder>();
    SceneObject* a = s.CreateObject("A");
    a->AddComponent<SphereCollider>();
    a->AddComponent<Rigidbody>()->setUseGravity(false);
    s.RunFrames(3);
    EXPECT_EQ(log->enters, 1);
    s.Destroy(a);
    s.RunFrames(3);
    EXPECT_EQ(log->exits, 0);  // the other side is gone: nothing to report it with
    // The trigger is still in the scene, but it has no Rigidbody and so is not counted as a body.
    EXPECT_EQ(PhysicsWorld::Of(s).bodyCount(), 0);
    // Re-enabling a trigger that overlaps reports a new entry.
    SceneObject* b = s.CreateObject("B");
    b->AddComponent<SphereCollider>();
    b->AddComponent<Rigidbody>()->setUseGravity(false);
    s.RunFrames(2);
    EXPECT_EQ(log->enters, 2);
    trigger->setEnabled(false);
    // Frames run with the trigger off so that the overlap is forgotten; switching it on again then
    // counts as a new entry, the third.
    s.RunFrames(2);
    trigger->setEnabled(true);
    s.RunFrames(2);
    EXPECT_EQ(log->enters, 3);
}

// Two crates fall asleep inside a trigger zone, each sensing the other with a trigger of
// its own: asleep they keep their contacts, and what changes around them still ends them.
TEST(PhysicsTrigger, SleepingPairsHoldUntilSomethingChanges) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& zone, SceneObject& a, SceneObject& b)> change;
        // Exits expected after the change, in the zone's log and in the log of A's own sensor.
        int zoneExits, senseExits;
    };
    // The zone spans x -3 to 3, and nudged by 0.5 it spans -2.5 to 3.5, still around both crates.
    // Moving it away ends its two contacts but leaves the crates sensing each other. With B's box
    // off, its sensor sphere still overlaps the zone and A's sensor, so nothing ends.
    const Case cases[] = {
        {"nothing", [](SceneObject&, SceneObject&, SceneObject&) {}, 0, 0},
        {"a sleeper woken in place", [](SceneObject&, SceneObject& a, SceneObject&) { a.GetComponent<Rigidbody>()->WakeUp(); }, 0, 0},
        {"a sleeper moved out", [](SceneObject&, SceneObject&, SceneObject& b) { b.transform().setPosition({20, 0.5f, 0}); }, 1, 1},
        {"the zone moved away", [](SceneObject& zone, SceneObject&, SceneObject&) { zone.transform().setPosition({0, 1, 30}); }, 2, 0},
        {"the zone nudged, still around them", [](SceneObject& zone, SceneObject&, SceneObject&) { zone.transform().setPosition({0.5f, 1, 0}); }, 0, 0},
        {"a sleeper rebuilt in place", [](SceneObject&, SceneObject&, SceneObject& b) { b.GetComponent<Rigidbody>()->setIsKinematic(true); }, 0, 0},
        // Its box joins the static world, which triggers do not report.
        {"a sleeper's body taken away", [](SceneObject&, SceneObject&, SceneObject& b) { b.GetComponent<Rigidbody>()->setEnabled(false); }, 1, 1},
        {"a sleeper's box switched off", [](SceneObject&, SceneObject&, SceneObject& b) { b.GetComponent<BoxCollider>()->setEnabled(false); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        AddGround(s);
        BoxCollider* zone = AddBox(s, "Zone", {0, 1, 0}, {6, 2, 6}, true);
        auto* zoneLog = zone->object().AddComponent<ContactRecorder>();
        // At x 0 and 1.2 the unit boxes stand 0.2 apart and do not push each other, while A's
        // sensor of radius 1 reaches past B's near face at 0.7.
        auto crate = [&](const char* name, float x) {
            SceneObject* o = s.CreateObject(name);
            o->transform().setPosition({x, 0.5f, 0});
            o->AddComponent<BoxCollider>();
            o->AddComponent<Rigidbody>();
            SceneObject* sense = s.CreateObject("Sense", &o->transform());
            auto* sphere = sense->AddComponent<SphereCollider>();
            sphere->setRadius(1.0f);
            sphere->setIsTrigger(true);
            return o;
        };
        SceneObject* a = crate("A", 0);
        SceneObject* b = crate("B", 1.2f);
        auto* senseLog = a->transform().Find("Sense")->object().AddComponent<ContactRecorder>();
        s.RunSeconds(4);
        // Asserted rather than expected: with a crate still awake, the case would no longer test
        // sleeping pairs.
        ASSERT_TRUE(a->GetComponent<Rigidbody>()->IsSleeping());
        ASSERT_TRUE(b->GetComponent<Rigidbody>()->IsSleeping());
        // Two, although each crate brings a box and a sensor sphere into the zone: the zone hears
        // of each crate once.
        EXPECT_EQ(zoneLog->enters, 2);
        EXPECT_EQ(senseLog->enters, 1);
        c.change(zone->object(), *a, *b);
        s.RunSeconds(1);
        // The enters are checked again because a contact dropped and found anew on waking or
        // rebuilding would show up as an extra enter.
        EXPECT_EQ(zoneLog->enters, 2);
        EXPECT_EQ(senseLog->enters, 1);
        EXPECT_EQ(zoneLog->exits, c.zoneExits);
        EXPECT_EQ(senseLog->exits, c.senseExits);
    }
}

// Covers how each force mode treats mass and time. Impulses and velocity changes are read back
// with no step between, while forces and accelerations show only after one.
TEST(PhysicsBody, ImpulseVelocityChangeAndForce) {
    Scene s;
    SceneObject* o = s.CreateObject("Body");
    o->AddComponent<SphereCollider>();
    auto* rb = o->AddComponent<Rigidbody>();
    rb->setMass(2);
    rb->setUseGravity(false);
    // An impulse is divided by the mass: 4 / 2 gives 2 at once.
    rb->AddForce({4, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-5f);
    // A velocity change ignores the mass, so 3 arrives as 3.
    rb->AddForce({0, 3, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb->velocity().y, 3.0f, 1e-5f);
    rb->setVelocity({});
    rb->AddForce({10, 0, 0}, ForceMode::Force);  // 10 N on 2 kg for one 0.02 s step
    PhysicsWorld::Of(s).Step(0.02f);
    EXPECT_NEAR(rb->velocity().x, 0.1f, 1e-4f);
    rb->setVelocity({});
    // Acceleration ignores the mass: 10 * 0.02 = 0.2. A force left over from the step before would
    // add another 0.1, so this also shows that a step uses forces up.
    rb->AddForce({10, 0, 0}, ForceMode::Acceleration);
    PhysicsWorld::Of(s).Step(0.02f);
    EXPECT_NEAR(rb->velocity().x, 0.2f, 1e-4f);
    // Ignores the inertia as well, so the spin is exactly the 5 that was passed.
    rb->AddTorque({0, 5, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb->angularVelocity().y, 5.0f, 1e-5f);
    // Kinematic bodies ignore forces.
    rb->setIsKinematic(true);
    rb->AddForce({100, 0, 0}, ForceMode::Impulse);
    // The body still had 0.2 along x from the last step, so zero requires that becoming kinematic
    // drops the old velocity and that the impulse adds none.
    EXPECT_EQ(rb->velocity().x, 0.0f);
}

TEST(PhysicsBody, FallsRestsAndReportsOneCollision) {
    Scene s;
    AddGround(s);
    SceneObject* o = s.CreateObject("Crate");
    o->transform().setPosition({0, 3, 0});
    o->AddComponent<BoxCollider>();
    auto* rb = o->AddComponent<Rigidbody>();
    auto* log = o->AddComponent<ContactRecorder>();
    // Long enough to fall, settle and sleep; the contact lasts from the landing on, yet it must be
    // reported only once.
    s.RunSeconds(4);
    EXPECT_NEAR(o->transform().position().y, 0.5f, 0.03f);
    EXPECT_EQ(log->collisions, 1);
    EXPECT_TRUE(rb->IsSleeping());
    // Moving the transform teleports the body.
    o->transform().setPosition({5, 3, 0});
    // The body was asleep on the ground, so it has to wake to fall from its new place.
    s.RunSeconds(2);
    EXPECT_NEAR(o->transform().position().x, 5.0f, 0.01f);
    EXPECT_NEAR(o->transform().position().y, 0.5f, 0.03f);
}

// A body of two parts lands flat: in the step it lands, several contact points for each
// part, one collision per part, reported in the order the colliders were made. A zone
// entered by several crates in one step hears them in that order too, and so does a crate
// entering several zones, whatever order the broad phase found them in.
TEST(PhysicsBody, ContactsOfOneStepComeOncePerPairInColliderOrder) {
    Scene s;
    auto* ground = AddGround(s)->object().AddComponent<ContactRecorder>();
    SceneObject* body = s.CreateObject("Raft");
    // The parts are 0.5 high, so their undersides start at 0.05: the short drop brings both down
    // level in the same step.
    body->transform().setPosition({0, 0.3f, 0});
    body->AddComponent<Rigidbody>();
    for (auto [name, x] : {std::pair{"Left", -1.0f}, std::pair{"Right", 1.0f}}) {
        SceneObject* part = s.CreateObject(name, &body->transform());
        part->transform().setLocalPosition({x, 0, 0});
        // At 1.9 wide and centred on -1 and 1, the parts leave a gap of 0.1 and stay two separate
        // contacts.
        part->AddComponent<BoxCollider>()->setSize({1.9f, 0.5f, 2});
    }
    // Stops at the first frame that logs anything, so the log holds just the landing; the 120
    // frames only bound the wait.
    for (int frame = 0; frame < 120 && ground->log.empty(); ++frame) s.RunFrames(1);
    EXPECT_EQ(ground->log, (std::vector<std::string>{"collision Left", "collision Right"}));

    auto* zone = AddBox(s, "Zone", {20, 1, 0}, {8, 2, 8}, true)->object().AddComponent<ContactRecorder>();
    std::vector<SceneObject*> crates;
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i) {
        SceneObject* o = s.CreateObject("Crate" + std::to_string(i));
        // Starts at x 50 and beyond, far from the zone, which spans 16 to 24.
        o->transform().setPosition({50.0f + 3 * i, 1, 0});
        o->AddComponent<BoxCollider>();
        o->AddComponent<Rigidbody>()->setIsKinematic(true);
        crates.push_back(o);
        expected.push_back("enter " + o->name());
    }
    // Lets the crates enter the world outside the zone first, so that the move below is what makes
    // them enter.
    s.RunFrames(2);
    // All inside the zone but out of creation order: from left to right they are crates 1, 3, 2,
    // 0, so an order by position would fail the check.
    const float into[] = {23, 17, 21, 19};
    for (int i = 0; i < 4; ++i) crates[static_cast<std::size_t>(i)]->transform().setPosition({into[i], 1, 0});
    s.RunFrames(3);
    EXPECT_EQ(zone->log, expected);

    // One crate out of the zone and into four others at once: the exit first, then the
    // enters in the order the zones were made.
    std::vector<std::string> zones{"exit Zone"};
    // Each zone is 6 wide, so all four contain x -41.5, and their centres are again out of
    // creation order.
    const float at[] = {-40, -43, -41, -42};
    for (int i = 0; i < 4; ++i) {
        AddBox(s, "Zone" + std::to_string(i), {at[i], 1, 0}, {6, 2, 6}, true);
        zones.push_back("enter Zone" + std::to_string(i));
    }
    // Added only now, when the crate is already inside the first zone, so its log starts with the
    // exit.
    auto* crate = crates[0]->AddComponent<ContactRecorder>();
    s.RunFrames(2);
    crates[0]->transform().setPosition({-41.5f, 1, 0});
    s.RunFrames(3);
    EXPECT_EQ(crate->log, zones);
}

// A plank that once fell as a dynamic body and was then made kinematic (laid into a
// bridge) must be floor like any other: a capsule standing on its end keeps its height.
TEST(PhysicsBody, AKinematicBodyThatOnceTumbledHoldsWhatStandsOnIt) {
    // Both runs end in the same layout and differ only in the plank's history, so a difference in
    // height must come from what tumbling left behind.
    for (bool tumbledFirst : {false, true}) {
        SCOPED_TRACE(tumbledFirst);
        Scene s;
        SceneObject* plank = s.CreateObject("Plank");
        auto* body = plank->AddComponent<Rigidbody>();
        SceneObject* solid = s.CreateObject("Solid", &plank->transform());
        solid->AddComponent<BoxCollider>()->setSize({2.7f, 0.42f, 2.5f});
        if (tumbledFirst) {
            AddGround(s);
            plank->transform().setPosition({0, 3, 0});
            body->setAngularVelocity({4, 1, 2});
            s.RunSeconds(1);
            // With the ground gone, nothing but the plank can hold the racer up.
            s.Destroy(s.Find("Ground"));
        }
        body->setIsKinematic(true);
        body->setUseGravity(false);
        // Undoes the position and tilt left by the fall; without it the racer would not be placed
        // over a level plank.
        plank->transform().SetPositionAndRotation({0, 0, 0}, Quaternion::identity());
        SceneObject* racer = s.CreateObject("Racer");
        // The capsule is 1.8 high and centred at 0.9, so its lowest point is the object's origin,
        // here 0.01 above the plank's top.
        racer->transform().setPosition({0.6f, 0.22f, -0.9f});
        racer->AddComponent<CapsuleCollider>()->setCenter({0, 0.9f, 0});
        racer->GetComponent<CapsuleCollider>()->setRadius(0.4f);
        racer->GetComponent<CapsuleCollider>()->setHeight(1.8f);
        // Without the rotation lock the capsule could tip over, and its origin would no longer
        // mark the height it stands at.
        racer->AddComponent<Rigidbody>()->setConstraints(kFreezeRotation);
        s.RunSeconds(3);
        // The plank is 0.42 thick and centred at y 0, so its top is at 0.21.
        EXPECT_NEAR(racer->transform().position().y, 0.21f, 0.03f);
    }
}

TEST(PhysicsBody, GravityOffAndConstraints) {
    Scene s;
    SceneObject* o = s.CreateObject("Floating");
    o->AddComponent<SphereCollider>();
    auto* rb = o->AddComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setConstraints(kFreezePositionX | kFreezeRotation);
    // The x part must be swallowed by the constraint, while z is free and covers about 1 unit in
    // the second; y stays 0 because gravity is off.
    rb->setVelocity({3, 0, 1});
    rb->setAngularVelocity({0, 6, 0});
    s.RunSeconds(1);
    Vector3 p = o->transform().position();
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.y, 0, 1e-4f);
    EXPECT_NEAR(p.z, 1, 0.03f);
    EXPECT_NEAR(Quaternion::Angle(o->transform().rotation(), Quaternion::identity()), 0, 0.01f);
    // The constraints stay in force; y was never locked, so gravity alone decides whether the body
    // drops.
    rb->setUseGravity(true);
    s.RunSeconds(1);
    EXPECT_LT(o->transform().position().y, -3.0f);
}

namespace {

// Holds the resources before the scene that points at them: members are destroyed in reverse
// order, so the scene goes first.
struct LayerScene {
    Resources res{LUMBER_CONTENT_DIR};
    Scene s;
    LayerScene() {
        // An ASSERT returns from its function and cannot be used in a constructor, so a failed
        // load is recorded and the test runs on.
        EXPECT_TRUE(res.LoadLayers());
        s.setResources(&res);
    }
    int Layer(const char* name) const { return res.layers().NameToLayer(name); }
};

}  // namespace

// A plank on layer 6 falls through a racer; on layer 0 it lands on it.
TEST(PhysicsLayers, GhostPlanksPassThroughRacers) {
    for (int plankLayer : {0, 6}) {
        SCOPED_TRACE(plankLayer);
        LayerScene ls;
        AddGround(ls.s);
        BoxCollider* racer = AddBox(ls.s, "Racer", {0, 1, 0}, {1, 2, 1});
        racer->object().setLayer(ls.Layer("RacerBlue"));
        SceneObject* plank = ls.s.CreateObject("Plank");
        plank->transform().setPosition({0, 3, 0});
        plank->AddComponent<Rigidbody>();
        SceneObject* solid = ls.s.CreateObject("Solid", &plank->transform());
        solid->AddComponent<BoxCollider>()->setSize({0.6f, 0.1f, 1.2f});
        // Set on the child that carries the collider; the body's object keeps its own layer, so
        // the collider's object is what decides.
        solid->setLayer(plankLayer);
        ls.s.RunSeconds(2);
        // The racer's top is at 2 and the ground's at 0; half of the plank's 0.1 thickness on top
        // gives 2.05 or 0.05.
        float expected = plankLayer == 0 ? 2.05f : 0.05f;
        EXPECT_NEAR(plank->transform().position().y, expected, 0.05f);
    }
}

// Changes the layer of a plank already lying on the racer, so a contact that exists has to be
// given up, not merely a new one refused.
TEST(PhysicsLayers, LayerChangeTakesEffectAtOnce) {
    LayerScene ls;
    AddGround(ls.s);
    BoxCollider* racer = AddBox(ls.s, "Racer", {0, 1, 0}, {1, 2, 1});
    racer->object().setLayer(ls.Layer("Racer"));
    SceneObject* plank = ls.s.CreateObject("Plank");
    plank->transform().setPosition({0, 2.1f, 0});
    plank->AddComponent<BoxCollider>()->setSize({0.6f, 0.1f, 1.2f});
    plank->AddComponent<Rigidbody>();
    ls.s.RunSeconds(1);
    EXPECT_NEAR(plank->transform().position().y, 2.05f, 0.05f);
    plank->setLayer(6);
    std::vector<Collider*> found;
    // Asked before any step, with a mask of layer 6 alone: the plank must already be found under
    // its new layer, and the racer beneath it is filtered out.
    EXPECT_EQ(Physics::OverlapSphere(ls.s, plank->transform().position(), 0.2f, found, 1u << 6), 1);
    ls.s.RunSeconds(1);
    EXPECT_NEAR(plank->transform().position().y, 0.05f, 0.05f);
}

// The racer without a team is stopped as well, so passing depends on matching the barrier's
// colour, not on being a racer.
TEST(PhysicsLayers, TeamBarrierLetsItsOwnTeamThrough) {
    struct Case {
        const char* racerLayer;
        bool passes;
    };
    for (Case c : {Case{"RacerRed", true}, Case{"RacerBlue", false}, Case{"Racer", false}}) {
        SCOPED_TRACE(c.racerLayer);
        LayerScene ls;
        AddGround(ls.s);
        AddBox(ls.s, "Barrier", {0, 1.5f, 0}, {4, 3, 0.5f})->object().setLayer(ls.Layer("TeamRed"));
        SceneObject* o = ls.s.CreateObject("Racer");
        o->setLayer(ls.Layer(c.racerLayer));
        o->transform().setPosition({0, 0, -3});
        WalkForward controller;
        o->AddComponent<KinematicCharacterMotor>()->setController(&controller);
        // Unhindered, the walker covers 7.5 units, from z -3 to 4.5. The barrier's near face is at
        // -0.25, and the limit of -0.7 allows for the capsule's own radius in front of it.
        ls.s.RunSeconds(1.5f);
        if (c.passes)
            EXPECT_GT(o->transform().position().z, 3.0f);
        else
            EXPECT_LT(o->transform().position().z, -0.7f);
    }
}

// Pins the loaded table itself, including the numbers 0 and 6 that the plank tests above use
// directly; if the content renumbers its layers, this fails and names the cause.
TEST(PhysicsLayers, ContentMatrix) {
    LayerScene ls;
    const LayerTable& t = ls.res.layers();
    EXPECT_EQ(ls.Layer("Default"), 0);
    EXPECT_EQ(ls.Layer("PlankGhost"), 6);
    for (const char* racer : {"Racer", "RacerRed", "RacerBlue", "RacerGreen", "RacerYellow"}) {
        EXPECT_TRUE(t.Collides(0, ls.Layer(racer))) << racer;
        EXPECT_FALSE(t.Collides(6, ls.Layer(racer))) << racer;
    }
    // Ghost planks pass racers but still meet layer 0, which is what lets them land on the ground.
    EXPECT_TRUE(t.Collides(6, 0));
    const char* teams[] = {"Red", "Blue", "Green", "Yellow"};
    // Tries all 16 pairs: the four of equal colour must pass, the other twelve must collide.
    for (const char* barrier : teams)
        for (const char* racer : teams)
            EXPECT_EQ(t.Collides(ls.Layer((std::string("Team") + barrier).c_str()),
                                 ls.Layer((std::string("Racer") + racer).c_str())),
                      std::string(barrier) != racer)
                << barrier << " " << racer;
}

TEST(PhysicsQuery, OverlapWithAndWithoutTriggers) {
    Scene s;
    AddBox(s, "Solid", {0, 0, 0}, {1, 1, 1});
    AddBox(s, "Zone", {1.5f, 0, 0}, {1, 1, 1}, true);
    AddBox(s, "Far", {10, 0, 0}, {1, 1, 1});
    SceneObject* ball = s.CreateObject("Ball");
    ball->transform().setPosition({0, 2, 0});
    ball->AddComponent<SphereCollider>()->setRadius(0.5f);
    ball->setLayer(3);
    std::vector<Collider*> out;
    out.reserve(16);
    // The sphere covers x 0.3 to 1.3, reaching both the solid, which ends at 0.5, and the zone,
    // which begins at 1.
    EXPECT_EQ(Physics::OverlapSphere(s, {0.8f, 0, 0}, 0.5f, out), 2);
    EXPECT_EQ(Physics::OverlapSphere(s, {0.8f, 0, 0}, 0.5f, out, Physics::kAllLayers, QueryTriggers::Ignore), 1);
    EXPECT_EQ(out[0]->object().name(), "Solid");
    // Reaches from y 0.45 to 1.55, so it overlaps the solid's top at 0.5 and the ball's underside
    // at 1.5 by 0.05 each.
    EXPECT_EQ(Physics::OverlapSphere(s, {0, 1.0f, 0}, 0.55f, out), 2);  // Solid top and the ball
    EXPECT_EQ(Physics::OverlapSphere(s, {0, 1.0f, 0}, 0.55f, out, 1u << 3), 1);
    EXPECT_EQ(out[0]->object().name(), "Ball");
    EXPECT_EQ(Physics::OverlapSphere(s, {5, 0, 0}, 1.0f, out), 0);
    // Capsule from the solid to the zone.
    EXPECT_EQ(Physics::OverlapCapsule(s, {0, -0.8f, 0}, {1.5f, -0.8f, 0}, 0.4f, out), 2);
    // The boxes' undersides are at -0.5. A radius of 0.2 reaches up only to -0.6, where the 0.4
    // above reached -0.4.
    EXPECT_EQ(Physics::OverlapCapsule(s, {0, -0.8f, 0}, {1.5f, -0.8f, 0}, 0.2f, out), 0);
}

TEST(PhysicsQuery, RaysAndLines) {
    Scene s;
    AddBox(s, "Wall", {0, 0, 5}, {4, 4, 1});
    AddBox(s, "Zone", {0, 0, 2}, {4, 4, 1}, true);
    RaycastHit hit;
    // With triggers ignored the ray goes through the zone to the wall's near face, 5 - 0.5 = 4.5
    // away; the normal points back towards the start.
    ASSERT_TRUE(Physics::Raycast(s, {0, 0, 0}, {0, 0, 1}, 10, &hit, Physics::kAllLayers, QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider->object().name(), "Wall");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    // By default triggers are hit too, and the zone is nearer.
    ASSERT_TRUE(Physics::Raycast(s, {0, 0, 0}, {0, 0, 1}, 10, &hit));
    EXPECT_EQ(hit.collider->object().name(), "Zone");
    // The zone's near face is at 1.5, beyond a length of 1.
    EXPECT_FALSE(Physics::Raycast(s, {0, 0, 0}, {0, 0, 1}, 1.0f, &hit));
    // Ends at z 4, short of the wall's face at 4.5; the next line ends at 6, beyond it.
    EXPECT_FALSE(Physics::Linecast(s, {0, 0, 0}, {0, 0, 4}, &hit, Physics::kAllLayers, QueryTriggers::Ignore));
    EXPECT_TRUE(Physics::Linecast(s, {0, 0, 0}, {0, 0, 6}, &hit, Physics::kAllLayers, QueryTriggers::Ignore));
    EXPECT_FALSE(Physics::Linecast(s, {0, 0, 0}, {0, 0, 6}, &hit, ~1u));  // the wall is on layer 0
}

// Both boxes belong to one body, so a hit has to be traced to the part that was struck as well as
// to the body.
TEST(PhysicsQuery, FindsTheRightPartOfABody) {
    Scene s;
    SceneObject* body = s.CreateObject("Body");
    body->AddComponent<Rigidbody>()->setIsKinematic(true);
    SceneObject* left = s.CreateObject("Left", &body->transform());
    left->transform().setLocalPosition({-2, 0, 0});
    left->AddComponent<BoxCollider>();
    SceneObject* right = s.CreateObject("Right", &body->transform());
    right->transform().setLocalPosition({2, 0, 0});
    right->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(s, {2, 5, 0}, {0, -1, 0}, 10, &hit));
    EXPECT_EQ(hit.collider->object().name(), "Right");
    EXPECT_EQ(hit.collider->attachedRigidbody(), body->GetComponent<Rigidbody>());
    std::vector<Collider*> out;
    // The sphere reaches down to y 0.4, just into the left box, whose top is at 0.5; the right one
    // is 4 units away.
    ASSERT_EQ(Physics::OverlapSphere(s, {-2, 0.9f, 0}, 0.5f, out), 1);
    EXPECT_EQ(out[0]->object().name(), "Left");
    // Following the transform: the kinematic body moves, its parts with it.
    body->transform().setPosition({0, 0, 10});
    EXPECT_EQ(Physics::OverlapSphere(s, {-2, 0.9f, 0}, 0.5f, out), 1);  // not stepped yet
    s.RunFrames(3);
    EXPECT_EQ(Physics::OverlapSphere(s, {-2, 0.9f, 0}, 0.5f, out), 0);
    EXPECT_EQ(Physics::OverlapSphere(s, {-2, 0.9f, 10}, 0.5f, out), 1);
}

// A static wall follows its transform however it is moved (the step syncs only what told
// it that it moved); its neighbour stays where it was.
TEST(PhysicsQuery, MovedStaticCollidersAreFoundWhereTheyAre) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& holder, SceneObject& wall)> move;
    };
    // Each case must leave the wall at z 8, so one expected distance serves them all; for the
    // parent it is 3 plus the wall's local 5.
    const Case cases[] = {
        {"its own transform", [](SceneObject&, SceneObject& wall) { wall.transform().setPosition({0, 0, 8}); }},
        {"its parent's transform", [](SceneObject& holder, SceneObject&) { holder.transform().setPosition({0, 0, 3}); }},
        {"moved twice before a step", [](SceneObject&, SceneObject& wall) {
             // A position that must never show: if the first move won, the ray would travel 19.5.
             wall.transform().setPosition({0, 0, 20});
             wall.transform().setPosition({0, 0, 8});
         }},
        {"moved while disabled, then enabled", [](SceneObject&, SceneObject& wall) {
             // The move happens while the collider is out of the world, so enabling has to take
             // the transform as it is then.
             wall.GetComponent<BoxCollider>()->setEnabled(false);
             wall.transform().setPosition({0, 0, 8});
             wall.GetComponent<BoxCollider>()->setEnabled(true);
         }},
        {"moved, then disabled and enabled in the same frame", [](SceneObject&, SceneObject& wall) {
             // Here the collider leaves and returns while its move is still waiting for a step.
             wall.transform().setPosition({0, 0, 8});
             wall.GetComponent<BoxCollider>()->setEnabled(false);
             wall.GetComponent<BoxCollider>()->setEnabled(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        SceneObject* holder = s.CreateObject("Holder");
        SceneObject* wall = s.CreateObject("Wall", &holder->transform());
        wall->transform().setLocalPosition({0, 0, 5});
        wall->AddComponent<BoxCollider>()->setSize({4, 4, 1});
        // Stands aside at x 10 and is never moved, so its distance of 4.5 shows that syncing the
        // wall disturbs no other collider.
        AddBox(s, "Post", {10, 0, 5}, {1, 4, 1});
        // Brings the starting positions into the world first, so the move is a change to a known
        // collider and not part of its creation.
        s.RunFrames(2);
        c.move(*holder, *wall);
        s.RunFrames(1);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(s, {0, 0, 0}, {0, 0, 1}, 30, &hit));
        EXPECT_EQ(hit.collider->object().name(), "Wall");
        // The wall is 1 thick, so its near face is at 8 - 0.5.
        EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
        ASSERT_TRUE(Physics::Raycast(s, {10, 0, 0}, {0, 0, 1}, 30, &hit));
        EXPECT_EQ(hit.collider->object().name(), "Post");
        EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    }
}

// A collider removed while its move waited for the step leaves its bookkeeping behind; the
// next collider to be enabled (pooled planks) must still be synced when it moves.
TEST(PhysicsQuery, AColliderEnabledAfterAQueuedRemovalFollowsItsMoves) {
    Scene s;
    BoxCollider* old = AddBox(s, "Old", {0, 0, 5}, {4, 4, 1});
    BoxCollider* next = AddBox(s, "Next", {20, 0, 5}, {4, 4, 1});
    next->setEnabled(false);
    s.RunFrames(2);
    old->transform().setPosition({0, 0, 6});
    // Disabled with no frame after its move, so the move is still queued when the collider goes; a
    // frame in between would miss the case.
    old->setEnabled(false);
    next->setEnabled(true);
    s.RunFrames(1);
    next->transform().setPosition({0, 0, 8});
    s.RunFrames(1);
    RaycastHit hit;
    // The old wall is off, so the ray can hit only the other one, and only if its move from x 20
    // was synced.
    ASSERT_TRUE(Physics::Raycast(s, {0, 0, 0}, {0, 0, 1}, 30, &hit));
    EXPECT_EQ(hit.collider->object().name(), "Next");
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
}

// No frame is run anywhere in this test: each query must see the new radius or enabled state
// without a step.
TEST(PhysicsQuery, ShapeSizeChangesAtOnce) {
    Scene s;
    SceneObject* bomb = s.CreateObject("Bomb");
    auto* blast = bomb->AddComponent<SphereCollider>();
    blast->setIsTrigger(true);
    blast->setRadius(0.1f);
    std::vector<Collider*> out;
    EXPECT_EQ(Physics::OverlapSphere(s, {3, 0, 0}, 0.1f, out), 0);
    // The query sphere starts 2.9 from the centre, out of reach of a radius of 0.1 but well inside
    // 3.5.
    blast->setRadius(3.5f);
    EXPECT_EQ(Physics::OverlapSphere(s, {3, 0, 0}, 0.1f, out), 1);
    blast->setEnabled(false);
    EXPECT_EQ(Physics::OverlapSphere(s, {3, 0, 0}, 0.1f, out), 0);
}
