#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PhysicsTestUtil.h"
#include "engine/content/Resources.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/TempDir.h"

using namespace engine;
using namespace physics_test;
using enginetest::TempDir;

namespace {

struct Spill {
    float settledAfter = -1;  // seconds until every plank slept, -1 if some never did
    float lowest = 1e9f;  // lowest plank centre over the whole run
    float lowestAtRest = 1e9f, highestAtRest = 0;  // plank centres once all slept
};

// A carried stack thrown apart as a hit racer drops it: each plank gets an outward, upward
// kick and a spin while its solid is off, and the solid comes back a moment later, some
// planks still inside others. A heavy ball (a bomb's weight) lands in the pile.
Spill ThrowStack(Resources& res) {
    Scene s;
    s.setResources(&res);
    AddGround(s);
    std::vector<Rigidbody*> planks;
    std::vector<BoxCollider*> solids;
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 16; ++i) {
        SceneObject* o = s.CreateObject("Plank" + std::to_string(i));
        o->transform().setPosition({0, 1.2f + 0.16f * static_cast<float>(i), 0});
        auto* rb = o->AddComponent<Rigidbody>();
        rb->setIsKinematic(true);
        rb->setUseGravity(false);
        SceneObject* solid = s.CreateObject("Solid", &o->transform());
        auto* box = solid->AddComponent<BoxCollider>();
        box->setSize({0.9f, 0.14f, 0.5f});
        planks.push_back(rb);
        solids.push_back(box);
    }
    s.RunSeconds(0.1f);
    for (std::size_t i = 0; i < planks.size(); ++i) {
        Rigidbody* rb = planks[i];
        rb->setIsKinematic(false);
        rb->setUseGravity(true);
        solids[i]->setEnabled(false);
        const Vector3 d{next() * 2 - 1, 0.1f + 0.9f * next(), next() * 2 - 1};
        rb->AddForce(d * 10, ForceMode::Impulse);
        rb->AddTorque(d, ForceMode::Impulse);
    }
    Spill out;
    const float dt = 1.0f / 60.0f;
    float t = 0;
    bool ballDropped = false;
    for (; t < 12; t += dt) {
        if (t >= 0.2f)
            for (BoxCollider* b : solids) b->setEnabled(true);
        if (!ballDropped && t >= 0.8f) {
            ballDropped = true;
            SceneObject* o = s.CreateObject("Ball");
            o->transform().setPosition({0, 3, 0});
            o->AddComponent<SphereCollider>()->setRadius(0.6f);
            o->AddComponent<Rigidbody>()->setMass(30);
        }
        s.RunSeconds(dt, dt);
        bool asleep = true;
        for (Rigidbody* rb : planks) {
            out.lowest = std::min(out.lowest, rb->transform().position().y);
            asleep = asleep && rb->IsSleeping();
        }
        if (asleep && t > 1) break;
    }
    if (t < 12) {
        out.settledAfter = t;
        for (Rigidbody* rb : planks) {
            out.lowestAtRest = std::min(out.lowestAtRest, rb->transform().position().y);
            out.highestAtRest = std::max(out.highestAtRest, rb->transform().position().y);
        }
    }
    return out;
}

}  // namespace


// With the shipped solver settings a thrown stack lands, settles and sleeps; nothing falls
// through the ground, sinks into it or stays up on the others.
TEST(PhysicsSolver, AThrownStackSettlesWithTheShippedTuning) {
    Resources res{LUMBER_CONTENT_DIR};
    ASSERT_TRUE(res.LoadPhysicsTuning());
    const Spill spill = ThrowStack(res);
    EXPECT_GT(spill.settledAfter, 1.0f);
    EXPECT_LT(spill.settledAfter, 9.0f);
    EXPECT_GT(spill.lowest, -0.3f);  // dipped in where a solid came back, never through
    EXPECT_NEAR(spill.lowestAtRest, 0.07f, 0.02f);  // flat on the ground
    EXPECT_LT(spill.highestAtRest, 0.3f);
}

// The world steps with the file's solver settings, not Bullet's.
TEST(PhysicsSolver, TheWorldUsesTheShippedSolverSettings) {
    Resources res{LUMBER_CONTENT_DIR};
    ASSERT_TRUE(res.LoadPhysicsTuning());
    const PhysicsTuning& t = res.physicsTuning();
    EXPECT_GE(t.solverIterations, 2);
    EXPECT_LE(t.solverIterations, 10);
    EXPECT_GT(t.solverResidualThreshold, 0.0f);
    Scene s;
    s.setResources(&res);
    AddGround(s);
    s.RunSeconds(0.1f);
    const btContactSolverInfo& info = PhysicsWorld::Of(s).impl().world.getSolverInfo();
    EXPECT_EQ(info.m_numIterations, t.solverIterations);
    EXPECT_FLOAT_EQ(info.m_leastSquaresResidualThreshold, t.solverResidualThreshold);
    EXPECT_FLOAT_EQ(PhysicsWorld::Of(s).impl().world.maxAngularSpeed, t.maxAngularSpeed);
}

// A spill's kick (a torque impulse as strong as its push) would spin a plank at hundreds of
// radians a second; it turns no faster than the shipped limit, and a gentle kick is untouched.
TEST(PhysicsSolver, AHardSpinKickTurnsNoFasterThanTheLimit) {
    Resources res{LUMBER_CONTENT_DIR};
    ASSERT_TRUE(res.LoadPhysicsTuning());
    const float limit = res.physicsTuning().maxAngularSpeed;
    Scene s;
    s.setResources(&res);
    float spin[2] = {};
    const float kicks[2] = {10, 0.2f};
    for (int k = 0; k < 2; ++k) {
        SceneObject* o = s.CreateObject("Plank");
        o->transform().setPosition({10.0f * static_cast<float>(k), 5, 0});
        auto* rb = o->AddComponent<Rigidbody>();
        rb->setUseGravity(false);
        s.CreateObject("Solid", &o->transform())->AddComponent<BoxCollider>()->setSize({0.9f, 0.14f, 0.5f});
        s.RunSeconds(0.1f);
        rb->AddTorque({kicks[k], 0, 0}, ForceMode::Impulse);
        s.RunSeconds(0.05f);
        spin[k] = rb->angularVelocity().magnitude();
    }
    EXPECT_NEAR(spin[0], limit, 0.01f * limit);
    EXPECT_GT(spin[1], 1.0f);
    EXPECT_LT(spin[1], 0.5f * limit);
}

// A plank kicked while its solid is off turns as a plank does, not as the tiny placeholder
// a body without solids has: that spun planks at thousands of radians a second.
TEST(PhysicsSolver, ABodyWhoseSolidIsOffKeepsItsInertia) {
    Scene s;
    float spin[2] = {};
    for (int off = 0; off < 2; ++off) {
        SceneObject* o = s.CreateObject("Plank");
        o->transform().setPosition({10.0f * static_cast<float>(off), 5, 0});
        auto* rb = o->AddComponent<Rigidbody>();
        rb->setUseGravity(false);
        auto* box = s.CreateObject("Solid", &o->transform())->AddComponent<BoxCollider>();
        box->setSize({0.9f, 0.14f, 0.5f});
        s.RunSeconds(0.1f);
        box->setEnabled(off == 0);
        rb->AddTorque({1, 0, 0}, ForceMode::Impulse);
        s.RunSeconds(0.05f);
        spin[off] = rb->angularVelocity().magnitude();
    }
    EXPECT_GT(spin[0], 10.0f);
    EXPECT_NEAR(spin[1], spin[0], 0.05f * spin[0]);
}
