// The closed-form capsule-box cast against Bullet's own continuous convex cast, and the
// world's capsule sweeps and rays against Bullet's world queries.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "PhysicsTestUtil.h"
#include "engine/physics/CapsuleCast.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;
using namespace engine::physics_detail;

namespace {

// Checks the closed-form capsule-box cast and distance, and the world's sweeps, contacts and rays,
// by putting the same question to Bullet and comparing the answers within small tolerances. A
// capsule is held as a radius, a half core length and a pose: A() and B() give the world-space
// core segment the closed-form functions take, while AskBullet and Spin build a ResizableCapsule
// from the same numbers, so both sides see one geometry. The randomized tests draw from fixed
// seeds and skip poses where rounding could decide the answer. They count what was really compared
// or hit, so a run that skips nearly everything fails instead of passing empty.
struct Capsule {
    // halfCore leaves out the round caps: the full height is 2 * (halfCore + radius), so radius
    // 0.4 with halfCore 0.5 stands 1.8 tall. The core lies along the pose's local y axis.
    float radius, halfCore;
    btTransform pose;
    btVector3 A() const { return pose(btVector3(0, -halfCore, 0)); }
    btVector3 B() const { return pose(btVector3(0, halfCore, 0)); }
};

// The box as the world builds it: the margin inside the extents.
btBoxShape MakeBox(btVector3 half, float margin) {
    btBoxShape box(half);
    box.setMargin(margin);
    // Must come after setMargin, which itself rewrites the stored core dimensions. A half extent
    // of 0.25 with margin 0.04 leaves a core of 0.21, and core plus margin is 0.25 again.
    box.setImplicitShapeDimensions(half - btVector3(margin, margin, margin));
    return box;
}

// On a miss the fraction stays 1 and the normal and point mean nothing, so hit has to be checked
// before they are read.
struct BulletAnswer {
    bool hit = false;
    float fraction = 1;
    btVector3 normal, point;
};

// Sweeps the capsule against this one box without needing a collision world. The end pose reuses
// the start's basis, so the motion is a pure translation, as it is for CastCapsuleBox, which takes
// only a delta.
BulletAnswer AskBullet(const Capsule& c, const btVector3& delta, btBoxShape& box, const btTransform& pose) {
    ResizableCapsule shape;
    shape.Set(c.radius, 2 * c.halfCore);
    btCollisionObject object;
    object.setCollisionShape(&box);
    object.setWorldTransform(pose);
    btTransform to(c.pose.getBasis(), c.pose.getOrigin() + delta);
    btCollisionWorld::ClosestConvexResultCallback cb(c.pose.getOrigin(), to.getOrigin());
    // The final 0 is the allowed penetration: a sweep that starts in contact gets no slack, which
    // the table's contact cases depend on.
    btCollisionWorld::objectQuerySingle(&shape, c.pose, to, &object, &box, pose, cb, 0);
    BulletAnswer a;
    a.hit = cb.hasHit();
    a.fraction = cb.m_closestHitFraction;
    a.normal = cb.m_hitNormalWorld;
    a.point = cb.m_hitPointWorld;
    return a;
}

// Computes the spin argument for CastCapsuleBox from the same start and end poses AskBullet uses.
// Both poses share one basis, so no rotation is asked for.
float Spin(const Capsule& c, const btVector3& delta) {
    ResizableCapsule shape;
    shape.Set(c.radius, 2 * c.halfCore);
    return CastSpin(shape, c.pose, btTransform(c.pose.getBasis(), c.pose.getOrigin() + delta));
}

btTransform At(btVector3 p, btQuaternion q = btQuaternion::getIdentity()) { return btTransform(q, p); }

// One row of the sweep table. half is the outer half extent of the box, margin included; MakeBox
// takes the margin back out for the core.
struct Case {
    const char* name;
    Capsule capsule;
    btVector3 delta;
    btVector3 half;
    btTransform box;
    // False where the touch is a line (an upright capsule beside a wall or a vertical edge):
    // then only the point's height is free.
    bool comparePoint;
};

}  // namespace

TEST(CapsuleCast, MatchesBulletOnTheMotorsSweeps) {
    const btQuaternion yaw45(btVector3(0, 1, 0), 0.785398f), tilt20(btVector3(1, 0, 0), 0.349066f);
    const btQuaternion lean(btVector3(0, 0, 1), 0.6f);
    // The racer's capsule: radius 0.4, height 1.8.
    const Capsule racer{0.4f, 0.5f, At({0, 0.9f, 0})};
    // Several rows sit close to a limit, so changing a number can change what they test. The
    // ground probe starts with its bottom at 1.3 - 0.9 = 0.4 and moves 0.5, hitting at fraction
    // 0.8. The grazing box has its side at 0.905 - 0.5 = 0.405, just outside the 0.4 radius, so it
    // is a miss; at 0.88 the side is at 0.38 and it is a hit. The contact rows put the wall face
    // at 0.645 - 0.25 = 0.395, which is 0.005 inside the capsule.
    const std::vector<Case> cases = {
        {"ground probe onto a floor", {0.4f, 0.5f, At({0, 1.3f, 0})}, {0, -0.5f, 0}, {5, 0.5f, 5}, At({0, -0.5f, 0}), true},
        {"walk into a wall", racer, {0, 0, 2}, {3, 2, 0.25f}, At({0, 1, 1.5f}), false},
        {"walk into a low step edge", racer, {0, 0, 1}, {1, 0.15f, 1}, At({0, 0.15f, 1.6f}), true},
        {"walk into a rotated crate's corner", racer, {0, 0, 2}, {0.5f, 0.5f, 0.5f}, At({0.1f, 0.5f, 2}, yaw45), false},
        {"fall onto a slope", {0.4f, 0.5f, At({0, 2, 0})}, {0, -2, 0}, {2, 0.2f, 2}, At({0, 0, 0}, tilt20), true},
        {"diagonal onto a plank", racer, {1.5f, -0.6f, 1.5f}, {0.1f, 0.05f, 1}, At({1.2f, 0.1f, 1.2f}, yaw45), true},
        {"leaning capsule against a pillar", {0.3f, 0.6f, At({0, 1, 0}, lean)}, {2, 0, 0.3f}, {0.2f, 2, 0.2f}, At({1.8f, 1, 0}), true},
        {"grazing past a corner", racer, {0, 0, 3}, {0.5f, 1, 0.5f}, At({0.905f, 1, 1.5f}), true},
        {"just touching a corner", racer, {0, 0, 3}, {0.5f, 1, 0.5f}, At({0.88f, 1, 1.5f}), false},
        {"stopping short of a wall", racer, {0, 0, 0.5f}, {3, 2, 0.25f}, At({0, 1, 1.5f}), false},
        {"starting in contact and pushing in", racer, {0, 0, 0.3f}, {3, 2, 0.25f}, At({0, 1, 0.645f}), false},
        {"starting in contact and leaving", racer, {0, 0, -0.3f}, {3, 2, 0.25f}, At({0, 1, 0.645f}), false},
        {"starting in contact and sliding a hair into it", racer, {0.5f, 0, 1e-4f}, {3, 2, 0.25f}, At({0, 1, 0.645f}), false},
        {"overlapping the skin, moving in", racer, {0, 0, 0.2f}, {3, 2, 0.25f}, At({0, 1, 0.6f}), false},
        {"a thin box's small margin", racer, {0, -1, 0}, {0.5f, 0.02f, 0.5f}, At({0.2f, -0.1f, 0}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At most a quarter of the thinnest half extent, so the core keeps a positive size: a half
        // extent of 0.02 gets a margin of 0.005, where 0.04 would turn the core inside out.
        float margin = std::min(0.04f, std::min(c.half.x(), std::min(c.half.y(), c.half.z())) * 0.25f);
        btBoxShape box = MakeBox(c.half, margin);
        BulletAnswer want = AskBullet(c.capsule, c.delta, box, c.box);
        CapsuleCastResult got;
        CapsuleCastOutcome outcome = CastCapsuleBox(c.capsule.A(), c.capsule.B(), c.capsule.radius, c.delta,
                                                    Spin(c.capsule, c.delta), box, c.box, got);
        // No row may be answered by giving up. The random test below tolerates Unresolved; here it
        // would hide a sweep that the closed form has to handle.
        ASSERT_NE(outcome, CapsuleCastOutcome::Unresolved);
        ASSERT_EQ(outcome == CapsuleCastOutcome::Hit, want.hit);
        if (!want.hit) continue;
        float len = c.delta.length();
        // Fractions are scaled by the sweep's length so the tolerance is a distance, equally
        // strict for short and long sweeps.
        EXPECT_NEAR(got.fraction * len, want.fraction * len, 2e-3f);
        EXPECT_LT((got.normal - want.normal).length(), 0.02f);
        btVector3 miss = got.point - want.point;
        if (!c.comparePoint) miss.setY(0);
        EXPECT_LT(miss.length(), 0.01f);
    }
}

// A capsule whose core is already inside the box is left to Bullet's penetration solver.
TEST(CapsuleCast, CoresInsideEachOtherAreLeftToBullet) {
    btBoxShape box = MakeBox({1, 1, 1}, 0.04f);
    // The core runs from y = 0 to y = 1 and the box's core reaches 0.96 from the origin, so the
    // segment starts at the box's very centre and there is no gap between the cores to measure.
    Capsule c{0.4f, 0.5f, At({0, 0.5f, 0})};
    CapsuleCastResult r;
    EXPECT_EQ(CastCapsuleBox(c.A(), c.B(), c.radius, {0, 0, 1}, 0, box, At({0, 0, 0}), r),
              CapsuleCastOutcome::Unresolved);
}

// Random poses and motions: the same hits, distances and normals as Bullet's cast, apart
// from motions that pass within a hair of the box (either answer is right there).
TEST(CapsuleCast, MatchesBulletOnRandomPosesAndMotions) {
    // The fixed seed makes a failing case number repeatable, but every draw shares this generator:
    // adding, removing or reordering one changes all the cases after it.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(-1, 1), size(0.05f, 1.5f), angle(-3.1f, 3.1f);
    int hits = 0, compared = 0;
    for (int i = 0; i < 2000; ++i) {
        btVector3 half(size(rng), size(rng), size(rng));
        float margin = std::min(0.04f, std::min(half.x(), std::min(half.y(), half.z())) * 0.25f);
        btBoxShape box = MakeBox(half, margin);
        btTransform pose = At({unit(rng), unit(rng), unit(rng)}, btQuaternion(angle(rng), angle(rng), angle(rng)));
        Capsule c{0.1f + 0.5f * std::fabs(unit(rng)), std::fabs(unit(rng)),
                  At(btVector3(unit(rng), unit(rng), unit(rng)) * 3, btQuaternion(angle(rng), angle(rng), angle(rng)))};
        // Aims at the box's centre, covering between 0 and 1.5 times the way there, then adds a
        // random offset. This mixes sweeps that stop short, clip the box or go past; purely random
        // directions would miss far more often.
        btVector3 delta = (pose.getOrigin() - c.pose.getOrigin()) * (1.5f * std::fabs(unit(rng))) +
                          btVector3(unit(rng), unit(rng), unit(rng));
        // Closest approach of the cores along the motion, against the reach.
        float nearest = 1e30f;
        // Samples 401 positions along the sweep. Each segment is moved into the box's own frame,
        // where the box core is axis-aligned, and the smallest core-to-core distance is kept.
        for (int k = 0; k <= 400; ++k) {
            btVector3 shift = delta * (k / 400.0f), s, b;
            SegmentBoxClosest(pose.invXform(c.A() + shift), pose.invXform(c.B() + shift),
                              box.getHalfExtentsWithoutMargin(), s, b);
            nearest = std::min(nearest, (s - b).length());
        }
        // The surfaces touch when the cores are this far apart, because the box's margin was left
        // out of the half extents used above.
        float reach = c.radius + margin;
        // With radius 0.4 and margin 0.04 the reach is 0.44, so a closest approach between 0.43
        // and 0.45 is too near a tie to compare. Below 0.02 the cores practically meet, which also
        // drops sweeps that would carry the capsule's core into the box's core.
        if (std::fabs(nearest - reach) < 0.01f || nearest < 0.02f) continue;
        CapsuleCastResult got;
        CapsuleCastOutcome outcome = CastCapsuleBox(c.A(), c.B(), c.radius, delta, Spin(c, delta), box, pose, got);
        // Giving up is allowed here, but the count of compared cases below limits how often it can
        // happen.
        if (outcome == CapsuleCastOutcome::Unresolved) continue;
        BulletAnswer want = AskBullet(c, delta, box, pose);
        SCOPED_TRACE("case " + std::to_string(i));
        ++compared;
        ASSERT_EQ(outcome == CapsuleCastOutcome::Hit, want.hit);
        if (!want.hit) continue;
        ++hits;
        EXPECT_NEAR(got.fraction * delta.length(), want.fraction * delta.length(), 2e-3f);
        EXPECT_LT((got.normal - want.normal).length(), 0.02f);
    }
    EXPECT_GT(compared, 1000);
    EXPECT_GT(hits, 200);
}

// The world's sweep (its own broad-phase walk, boxes in closed form, Bullet for the rest and
// for compound parts) finds what Bullet's world sweep finds, collider for collider; rays
// and yes-or-no lines agree with Bullet's world ray test.
TEST(CapsuleCast, WorldSweepsAndRaysFindWhatBulletFinds) {
    using namespace physics_test;
    Scene s;
    AddGround(s, 60);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-12, 12), size(0.2f, 3), angle(-3.1f, 3.1f);
    // The height of a crate's centre is drawn separately from its size, so crates can float, sink
    // into the ground or overlap one another.
    for (int i = 0; i < 60; ++i) {
        BoxCollider* b = AddBox(s, "Crate" + std::to_string(i), {pos(rng), size(rng) * 0.5f, pos(rng)},
                                {size(rng), size(rng), size(rng)});
        b->transform().setRotation(Quaternion::Euler(0, angle(rng) * 57.3f, 0));
    }
    for (int i = 0; i < 8; ++i) {
        SceneObject* o = s.CreateObject("Ball" + std::to_string(i));
        o->transform().setPosition({pos(rng), 0.5f, pos(rng)});
        o->AddComponent<SphereCollider>()->setRadius(0.6f);
    }
    for (int i = 0; i < 6; ++i) {  // kinematic bodies of two parts: compounds
        SceneObject* body = s.CreateObject("Cart" + std::to_string(i));
        body->transform().setPosition({pos(rng), 0.6f, pos(rng)});
        body->AddComponent<Rigidbody>()->setIsKinematic(true);
        for (int k = 0; k < 2; ++k) {
            SceneObject* part = s.CreateObject("Part", &body->transform());
            part->transform().setLocalPosition({k ? 0.8f : -0.8f, 0, 0});
            part->AddComponent<BoxCollider>()->setSize({1, 1.2f, 1});
        }
    }
    s.RunFrames(2);
    WorldImpl& w = PhysicsWorld::Of(s).impl();
    MotorFilter filter;
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
        Vector3 from{pos(rng), 0.4f + 0.9f + std::fabs(pos(rng)) * 0.1f, pos(rng)};
        // Every third sweep is a straight drop, like a ground probe; the others are level. The
        // capsule's bottom starts at least 0.4 above y = 0 and may start higher than the 1.5 drop,
        // so not every drop has to land on the ground.
        Vector3 delta = i % 3 == 0 ? Vector3{0, -1.5f, 0} : Vector3{pos(rng), 0, pos(rng)} * 0.3f;
        Quaternion rot = Quaternion::Euler(0, angle(rng) * 57.3f, 0);
        SweepHit got;
        bool found = w.SweepCapsule(0.4f, 1.8f, from, rot, delta, filter, got);

        ResizableCapsule shape;
        // Set takes the core length while SweepCapsule takes the full height: 1.8 - 2 * 0.4 = 1.0.
        // Changing one without the other would compare two different capsules.
        shape.Set(0.4f, 1.0f);
        btTransform a(ToBt(rot), ToBt(from)), b(ToBt(rot), ToBt(from + delta));
        btCollisionWorld::ClosestConvexResultCallback cb(a.getOrigin(), b.getOrigin());
        w.world.convexSweepTest(&shape, a, b, cb, 0);
        SCOPED_TRACE("sweep " + std::to_string(i));
        // Starting in contact and moving exactly along the face: Bullet's answer there hangs
        // on the rounding of its normal.
        if (cb.hasHit() && cb.m_closestHitFraction == 0 &&
            std::fabs(cb.m_hitNormalWorld.dot(ToBt(delta))) < 1e-4f * delta.magnitude())
            continue;
        ASSERT_EQ(found, cb.hasHit());
        if (!found) continue;
        ++hits;
        EXPECT_NEAR(got.fraction * delta.magnitude(), cb.m_closestHitFraction * delta.magnitude(), 2e-3f);
        // Started inside several: which one answers is the order of the walk.
        if (cb.m_closestHitFraction == 0) continue;
        Vector3 n = FromBt(cb.m_hitNormalWorld).normalized();
        EXPECT_LT((got.normal - n).magnitude(), 0.02f);
        // The same collider, unless two are hit at the same distance.
        const auto* other = static_cast<const ObjectTag*>(cb.m_hitCollisionObject->getUserPointer());
        // Identity is checked only when the hit object carries a Lone tag. A different proxy is
        // then accepted only as a tie, with both fractions within 1e-4.
        if (other->type == ObjectTag::Type::Lone && got.proxy != other) {
            EXPECT_NEAR(got.fraction, cb.m_closestHitFraction, 1e-4f);
        }
    }
    EXPECT_GT(hits, 100);

    // Contacts: every collider the capsule sinks into, as deep and the same way out.
    struct AllContacts : btCollisionWorld::ContactResultCallback {
        // Has to be set to the capsule's object before contactTest runs, since the callback uses
        // it to tell the two sides of a pair apart.
        const btCollisionObject* query;
        std::vector<std::pair<const void*, float>> deepest;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            // The capsule can be on either side of the reported pair, so the collider is whichever
            // side is not the query.
            const btCollisionObjectWrapper* other = w0->getCollisionObject() == query ? w1 : w0;
            // Read from the shape and not from the object, so that each part of a compound gets
            // its own entry, to be matched with ContactHit::proxy.
            const void* p = other->getCollisionShape()->getUserPointer();
            for (auto& d : deepest)
                if (d.first == p) {
                    // A pair can report several points; only the deepest is kept. Depth is the
                    // negated distance, so -0.02 is stored as 0.02.
                    d.second = std::max(d.second, -cp.getDistance());
                    return 0;
                }
            deepest.push_back({p, -cp.getDistance()});
            return 0;
        }
    };
    int sunk = 0;
    for (int i = 0; i < 300; ++i) {
        Vector3 center{pos(rng), 0.5f + std::fabs(pos(rng)) * 0.1f, pos(rng)};
        Quaternion rot = Quaternion::Euler(0, angle(rng) * 57.3f, 0);
        ContactHit got[8];
        // The full height again includes the caps: 1.82 - 2 * 0.41 = 1.0, the core length given to
        // the Bullet shape below. The last argument has to match the size of got.
        int n = w.CapsuleContacts(0.41f, 1.82f, center, rot, filter, got, 8);
        ResizableCapsule shape;
        shape.Set(0.41f, 1.0f);
        btCollisionObject q;
        q.setCollisionShape(&shape);
        q.setWorldTransform(btTransform(ToBt(rot), ToBt(center)));
        AllContacts want;
        want.query = &q;
        w.world.contactTest(&q, want);
        SCOPED_TRACE("contacts " + std::to_string(i));
        for (const auto& d : want.deepest) {
            if (d.second <= 1e-3f) continue;  // only what overlaps moves the capsule
            ++sunk;
            const ContactHit* match = nullptr;
            // Searches all returned contacts, shallow ones too, so a depth that falls on opposite
            // sides of the 1e-3 limit in the two answers fails only if the depths really differ.
            for (int k = 0; k < n; ++k)
                if (got[k].proxy == d.first) match = &got[k];
            ASSERT_NE(match, nullptr);
            EXPECT_NEAR(match->depth, d.second, 1e-3f);
        }
        // The reverse direction: the loop above finds contacts the world failed to report, this
        // one finds contacts it reported that Bullet does not have.
        for (int k = 0; k < n; ++k) {
            if (got[k].depth <= 1e-3f) continue;
            bool known = false;
            for (const auto& d : want.deepest) known = known || d.first == got[k].proxy;
            EXPECT_TRUE(known);
        }
    }
    EXPECT_GT(sunk, 30);

    for (int i = 0; i < 300; ++i) {
        Vector3 a{pos(rng), 0.2f + std::fabs(pos(rng)) * 0.2f, pos(rng)}, b{pos(rng), 0.5f, pos(rng)};
        RaycastHit got;
        bool found = Physics::Linecast(s, a, b, &got);
        btCollisionWorld::ClosestRayResultCallback cb(ToBt(a), ToBt(b));
        w.world.rayTest(ToBt(a), ToBt(b), cb);
        SCOPED_TRACE("ray " + std::to_string(i));
        ASSERT_EQ(found, cb.hasHit());
        // Without a place for the hit, Linecast answers only yes or no, and that answer must not
        // differ from the full query's.
        EXPECT_EQ(Physics::Linecast(s, a, b, nullptr), found);
        if (found) {
            EXPECT_NEAR(got.distance, cb.m_closestHitFraction * Vector3::Distance(a, b), 1e-4f);
        }
    }
}

// Capsule-box distances and normals against Bullet's contact algorithm on random poses,
// wherever the shapes touch or overlap.
TEST(CapsuleCast, DistanceMatchesBulletContacts) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    // The world keeps pointers to the dispatcher, broadphase and configuration, so it is declared
    // after them and destroyed before them. No objects are added to it; each pair is passed
    // straight to contactPairTest.
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    struct Deepest : btCollisionWorld::ContactResultCallback {
        bool any = false;
        float distance = 1e30f;
        btVector3 normal;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            // Bullet may report several points for a pair; the smallest distance wins, and its
            // normal is stored with it so that the two belong to the same point.
            if (cp.getDistance() < distance) {
                any = true;
                distance = cp.getDistance();
                normal = cp.m_normalWorldOnB;  // from the box (B) towards the capsule
            }
            return 0;
        }
    };
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> unit(-1, 1), size(0.05f, 1.5f), angle(-3.1f, 3.1f);
    int compared = 0;
    for (int i = 0; i < 1000; ++i) {
        btVector3 half(size(rng), size(rng), size(rng));
        float margin = std::min(0.04f, std::min(half.x(), std::min(half.y(), half.z())) * 0.25f);
        btBoxShape box = MakeBox(half, margin);
        btTransform pose = At({unit(rng), unit(rng), unit(rng)}, btQuaternion(angle(rng), angle(rng), angle(rng)));
        Capsule c{0.1f + 0.5f * std::fabs(unit(rng)), std::fabs(unit(rng)),
                  At(btVector3(unit(rng), unit(rng), unit(rng)) * 1.5f, btQuaternion(angle(rng), angle(rng), angle(rng)))};
        float distance;
        btVector3 normal;
        // A false return gives no distance to compare, so the pair is skipped. The count at the
        // end keeps such skips from emptying the test.
        if (!CapsuleBoxDistance(c.A(), c.B(), c.radius, box, pose, distance, normal)) continue;
        // Apart, Bullet's contact search stops once it knows the shapes are apart, short of
        // the exact distance; only touching and overlapping pairs are compared.
        if (distance > 0.01f) continue;
        ResizableCapsule shape;
        shape.Set(c.radius, 2 * c.halfCore);
        btCollisionObject a, b;
        a.setCollisionShape(&shape);
        a.setWorldTransform(c.pose);
        b.setCollisionShape(&box);
        b.setWorldTransform(pose);
        Deepest want;
        // The capsule is passed first and the box second, which makes the box B. With the order
        // swapped, the stored normal would point the other way and the comparison below would
        // fail.
        world.contactPairTest(&a, &b, want);
        SCOPED_TRACE("case " + std::to_string(i));
        // Pairs up to 0.01 apart pass the filter above, so Bullet has to report a point for those
        // too, not only for overlapping ones.
        ASSERT_TRUE(want.any);
        ++compared;
        EXPECT_NEAR(distance, want.distance, 1e-3f);
        EXPECT_LT((normal - want.normal).length(), 0.02f);
    }
    EXPECT_GT(compared, 200);
}
