/*
 * Steps a kinematic character motor through small scenes and compares its position, grounding and
 * callbacks with distances and times worked out by hand. A scripted controller feeds the motor a
 * velocity at each step, reading the motor's grounding status to decide its vertical part. The
 * fixture wires scene, motor and controller to each other before the first step, since the
 * controller dereferences its motor pointer while being called. Tests then set speed and gravity
 * on the controller, advance the world and read the result from the object's transform.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PhysicsTestUtil.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;
using namespace physics_test;

namespace {

/// Horizontal velocity plus a vertical speed under gravity, like the racers' controllers.
struct TestController : ICharacterController {
    KinematicCharacterMotor* motor = nullptr;
    Vector3 horizontal;
    float gravity = 0;
    float verticalSpeed = 0;
    // Null turns recording off. The vector belongs to the test and has to outlive the steps that
    // write to it.
    std::vector<std::string>* calls = nullptr;
    int groundHits = 0, movementHits = 0;

    void Note(const char* c) {
        if (calls) calls->push_back(c);
    }
    void BeforeCharacterUpdate(float) override { Note("before"); }
    void PostGroundingUpdate(float) override { Note("postGrounding"); }
    void UpdateRotation(Quaternion&, float) override { Note("rotation"); }
    // Overwrites the velocity passed in, so only horizontal and verticalSpeed steer the motor. On
    // stable ground verticalSpeed is reset to 0, which also wipes an upward speed set from
    // outside. In the air, gravity 70 at 0.02 s takes off 1.4 per step; with the default gravity
    // of 0 the height is held.
    void UpdateVelocity(Vector3& v, float dt) override {
        Note("velocity");
        if (motor->groundingStatus().isStableOnGround)
            verticalSpeed = 0;
        else
            verticalSpeed -= gravity * dt;
        v = horizontal + Vector3::up() * verticalSpeed;
    }
    void AfterCharacterUpdate(float) override { Note("after"); }
    // Counted but not noted, because ground hits in the call log would shift the fixed positions
    // that the order test checks.
    void OnGroundHit(Collider&, Vector3, Vector3, HitStabilityReport&) override { ++groundHits; }
    void OnMovementHit(Collider&, Vector3, Vector3, HitStabilityReport&) override {
        Note("movementHit");
        ++movementHits;
    }
    void OnDiscreteCollisionDetected(Collider&) override { Note("discrete"); }
};

struct MotorScene {
    Scene s;
    TestController controller;
    KinematicCharacterMotor* motor;
    explicit MotorScene(Vector3 start = {0, 0, 0}, bool ground = true) {
        if (ground) AddGround(s);
        SceneObject* o = s.CreateObject("Racer");
        o->transform().setPosition(start);
        motor = o->AddComponent<KinematicCharacterMotor>();
        controller.motor = motor;
        motor->setController(&controller);
    }
    Vector3 position() const { return motor->transform().position(); }
    /// Runs physics steps of 0.02 s, calling `each` after every one.
    template <class F>
    void Steps(int n, F each) {
        // The callback gets a zero-based index, so the time after callback i is (i + 1) * 0.02 s,
        // and 50 steps make one second.
        for (int i = 0; i < n; ++i) {
            PhysicsWorld::Of(s).Step(0.02f);
            each(i);
        }
    }
    void Steps(int n) {
        Steps(n, [](int) {});
    }
};

}  // namespace

TEST(CharacterMotor, WalksAtItsVelocityAndStaysGrounded) {
    MotorScene m;
    m.controller.horizontal = {0, 0, 8};
    int ungrounded = 0;
    // Counts over the whole walk, so losing the ground for a single step fails even if the motor
    // ends up grounded.
    m.Steps(50, [&](int) { ungrounded += m.motor->groundingStatus().isStableOnGround ? 0 : 1; });
    EXPECT_EQ(ungrounded, 0);
    EXPECT_NEAR(m.position().z, 8.0f, 0.05f);
    EXPECT_NEAR(m.position().y, 0.0f, 0.03f);
    EXPECT_NEAR(m.motor->velocity().z, 8.0f, 1e-3f);
    EXPECT_TRUE(m.motor->groundingStatus().groundCollider != nullptr);
}

TEST(CharacterMotor, CallsItsControllerInOrder) {
    MotorScene m;
    std::vector<std::string> calls;
    // Recording starts after these steps, so the log holds exactly one step and its first entry is
    // that step's first callback.
    m.Steps(2);
    m.controller.calls = &calls;
    m.Steps(1);
    // Guards the indexing below. Collision callbacks may add entries after "velocity", which is
    // why "after" is looked up from the back.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0], "before");
    EXPECT_EQ(calls[1], "postGrounding");
    EXPECT_EQ(calls[2], "rotation");
    EXPECT_EQ(calls[3], "velocity");
    EXPECT_EQ(calls.back(), "after");
    EXPECT_GT(m.controller.groundHits, 0);
}

TEST(CharacterMotor, JumpComesBackAfterItsFlightTime) {
    MotorScene m;
    m.controller.gravity = 70;
    m.Steps(5);
    ASSERT_TRUE(m.motor->groundingStatus().isStableOnGround);
    // Jump: upward speed 16 and no ground snapping for 0.1 s.
    m.controller.verticalSpeed = 16;
    // Takes over for one call to start the jump. The inner controller would still see stable
    // ground there and zero the 16, so the first call ungrounds the motor and sets the velocity
    // itself. Later calls go to the inner controller, giving 16, 14.6, 13.2 and so on.
    struct Jumper : ICharacterController {
        TestController* inner;
        bool jump = true;
        void UpdateVelocity(Vector3& v, float dt) override {
            if (jump) {
                jump = false;
                inner->motor->ForceUnground(0.1f);
                v = Vector3::up() * inner->verticalSpeed;
                return;
            }
            inner->UpdateVelocity(v, dt);
        }
    } jumper;
    jumper.inner = &m.controller;
    m.motor->setController(&jumper);
    float lastY = m.position().y;
    float landedAt = -1;
    m.Steps(40, [&](int i) {
        float t = (i + 1) * 0.02f;
        // The small tolerance keeps the fifth step, at 0.1 s, inside the window despite float
        // rounding. The speed is still 10.4 there, so each of these steps must rise.
        if (t <= 0.1f + 1e-4f) {
            EXPECT_FALSE(m.motor->groundingStatus().isStableOnGround) << t;
            EXPECT_GT(m.position().y, lastY) << t;
        }
        lastY = m.position().y;
        // Keeps the first landing only. If there is none, landedAt stays -1 and fails the check
        // below.
        if (landedAt < 0 && t > 0.1f && m.motor->groundingStatus().isStableOnGround) landedAt = t;
    });
    // Flight time is 2 * 16 / 70, about 0.457 s; the tolerance covers the rounding to whole steps.
    EXPECT_NEAR(landedAt, 0.46f, 0.05f);
    EXPECT_NEAR(m.position().y, 0.0f, 0.03f);
}

TEST(CharacterMotor, WalksUpSmallStepsOnly) {
    struct Case {
        float height;
        bool climbs;
    };
    // 0.2 rolls over the capsule's round bottom, 0.45 needs the step-up, 0.7 is a wall.
    for (Case c : {Case{0.2f, true}, Case{0.45f, true}, Case{0.7f, false}}) {
        SCOPED_TRACE(c.height);
        MotorScene m;
        // A centre at half the height puts the bottom on the ground and the top at c.height.
        AddBox(m.s, "Step", {0, c.height * 0.5f, 3}, {4, c.height, 4});  // a ledge at z = 1
        m.controller.horizontal = {0, 0, 4};
        m.controller.gravity = 30;
        m.Steps(50);  // 4 m: onto the step, not past its far edge at 5
        if (c.climbs) {
            EXPECT_GT(m.position().z, 3.5f);
            EXPECT_NEAR(m.position().y, c.height, 0.03f);
            EXPECT_TRUE(m.motor->groundingStatus().isStableOnGround);
        } else {
            // The face at z = 1 minus the capsule's radius of 0.5.
            EXPECT_NEAR(m.position().z, 0.5f, 0.03f);
            EXPECT_NEAR(m.position().y, 0.0f, 0.03f);
        }
    }
}

TEST(CharacterMotor, StopsAtATallBoxAndSlidesAlongAWall) {
    MotorScene m;
    AddBox(m.s, "Wall", {0, 1, 2}, {20, 2, 1});
    m.controller.horizontal = Vector3(1, 0, 1).normalized() * 4;
    m.Steps(50);
    // Blocked in z by the wall's face at 1.5 minus the radius; sliding on in x.
    EXPECT_NEAR(m.position().z, 1.0f, 0.03f);
    // Each axis gets 4 / sqrt(2), about 2.83, so free sliding covers 2.83 m in the second.
    EXPECT_GT(m.position().x, 2.0f);
    EXPECT_GT(m.controller.movementHits, 0);
}

TEST(CharacterMotor, ClimbsGentleSlopesAndStopsAtSteepOnes) {
    struct Case {
        float slopeDegrees;
        bool climbs;
    };
    for (Case c : {Case{20, true}, Case{70, false}}) {
        SCOPED_TRACE(c.slopeDegrees);
        MotorScene m;
        // A ramp rising along +z from z = 2.
        SceneObject* ramp = m.s.CreateObject("Ramp");
        float len = 20;
        float a = c.slopeDegrees * Mathf::Deg2Rad;
        ramp->transform().setRotation(Quaternion::Euler(-c.slopeDegrees, 0, 0));
        // Puts the lower edge of the top face at y = 0, z = 2: from there the centre lies half the
        // length up the slope and half the thickness below the surface. For 20 degrees that is y =
        // 3.42 - 0.47 = 2.95 and z = 2 + 9.40 + 0.17 = 11.57.
        ramp->transform().setPosition({0, std::sin(a) * len * 0.5f - std::cos(a) * 0.5f, 2 + std::cos(a) * len * 0.5f + std::sin(a) * 0.5f});
        ramp->AddComponent<BoxCollider>()->setSize({10, 1, len});
        m.controller.horizontal = {0, 0, 4};
        m.controller.gravity = 30;
        m.Steps(100);
        if (c.climbs) {
            // Two seconds at 4 make 8 m, 2 of them to the foot; 6 m along 20 degrees rises about 2
            // m.
            EXPECT_GT(m.position().y, 1.5f);
            EXPECT_TRUE(m.motor->groundingStatus().isStableOnGround);
        } else {
            EXPECT_LT(m.position().y, 0.6f);
            EXPECT_LT(m.position().z, 2.6f);
        }
    }
}

TEST(CharacterMotor, SetPositionTeleportsAndDisabledMotorsStandStill) {
    MotorScene m;
    m.controller.horizontal = {0, 0, 5};
    m.Steps(5);
    m.motor->SetPositionAndRotation({10, 0, 10}, Quaternion::Euler(0, 180, 0));
    EXPECT_EQ(m.position(), Vector3(10, 0, 10));
    EXPECT_NEAR(m.motor->characterForward().z, -1.0f, 1e-5f);
    m.Steps(1);
    EXPECT_NEAR(m.position().x, 10.0f, 1e-3f);
    // The controller's velocity is in world space, so the half turn does not reverse it: 5 * 0.02
    // adds 0.1 to z.
    EXPECT_NEAR(m.position().z, 10.1f, 1e-3f);
    m.motor->setEnabled(false);
    EXPECT_FALSE(PhysicsWorld::Of(m.s).IsRegistered(*m.motor));
    m.Steps(10);
    EXPECT_NEAR(m.position().z, 10.1f, 1e-3f);
    m.motor->setEnabled(true);
    EXPECT_TRUE(PhysicsWorld::Of(m.s).IsRegistered(*m.motor));
    m.Steps(10);
    EXPECT_NEAR(m.position().z, 11.1f, 1e-2f);
}

TEST(CharacterMotor, PushesDynamicBodiesAndIsSeenByQueries) {
    MotorScene m;
    SceneObject* crate = m.s.CreateObject("Crate");
    crate->transform().setPosition({0, 0.25f, 2});
    crate->AddComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
    crate->AddComponent<Rigidbody>()->setMass(1);
    m.controller.horizontal = {0, 0, 3};
    m.controller.gravity = 30;
    m.Steps(60);
    EXPECT_GT(crate->transform().position().z, 2.6f);
    EXPECT_GT(m.position().z, 2.0f);
    std::vector<Collider*> out;
    // The sphere spans heights 0.9 to 1.1, inside the capsule and clear of the ground, so the
    // capsule should be the only hit.
    Physics::OverlapSphere(m.s, m.position() + Vector3(0, 1, 0), 0.1f, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], static_cast<Collider*>(m.motor->capsule()));
}

TEST(CharacterMotor, RigidbodyOnTheObjectFollowsTheMotorWhileEnabled) {
    MotorScene m;
    auto* rb = m.motor->object().AddComponent<Rigidbody>();
    // Keeps the upright capsule from tipping over once the body is dynamic.
    rb->setFreezeRotation(true);
    m.controller.horizontal = {0, 0, 5};
    m.controller.gravity = 30;
    m.Steps(50);
    EXPECT_NEAR(m.position().z, 5.0f, 0.05f);
    // Off: the body is dynamic again and rests on the ground.
    m.motor->setEnabled(false);
    rb->setVelocity({0, 0, 2});
    m.Steps(25);
    // Half a second at 2 would add 1 m without friction; half of that is required.
    EXPECT_GT(m.position().z, 5.5f);
    EXPECT_NEAR(m.position().y, 0.0f, 0.05f);
}
