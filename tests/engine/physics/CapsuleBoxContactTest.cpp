// The closed-form capsule-box contact algorithm against Bullet's own convex algorithm, and
// capsules resting on boxes in the world that uses it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "PhysicsTestUtil.h"
#include "engine/physics/CapsuleBoxContact.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;
using namespace engine::physics_detail;
using namespace physics_test;

namespace capsule_box_test {

btTransform Pose(btVector3 p, btQuaternion q = btQuaternion::getIdentity()) { return btTransform(q, p); }

// The box as the world builds it: the margin inside the extents.
struct Box {
    btBoxShape shape;
    Box(btVector3 half, float margin) : shape(half) {
        shape.setMargin(margin);
        shape.setImplicitShapeDimensions(half - btVector3(margin, margin, margin));
    }
};

struct Contacts {
    std::vector<btManifoldPoint> points;
    const btManifoldPoint* Deepest() const {
        const btManifoldPoint* best = nullptr;
        for (const auto& p : points)
            if (!best || p.getDistance() < best->getDistance()) best = &p;
        return best;
    }
    bool Touching() const { return Deepest() && Deepest()->getDistance() <= 0; }
};

// One pass of an algorithm over the pair as the dispatcher would run it, for `steps` steps
// on the same manifold. `boxFirst` puts the box in body 0.
struct Pair {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    ResizableCapsule capsule;
    btSphereShape sphere{1};
    btCollisionObject capsuleObject, boxObject;

    Contacts Run(btCollisionAlgorithmCreateFunc& create, float radius, float halfCore, const btTransform& capsulePose,
                 btBoxShape& box, const btTransform& boxPose, bool boxFirst, bool asSphere = false) {
        capsule.Set(radius, 2 * halfCore);
        sphere.setUnscaledRadius(radius);
        capsuleObject.setCollisionShape(asSphere ? static_cast<btCollisionShape*>(&sphere) : &capsule);
        capsuleObject.setWorldTransform(capsulePose);
        boxObject.setCollisionShape(&box);
        boxObject.setWorldTransform(boxPose);
        btCollisionObject* o0 = boxFirst ? &boxObject : &capsuleObject;
        btCollisionObject* o1 = boxFirst ? &capsuleObject : &boxObject;
        btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
        btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
        btCollisionAlgorithmConstructionInfo ci;  // the two-argument form leaves the manifold unset
        ci.m_dispatcher1 = &dispatcher;
        btCollisionAlgorithm* algorithm = create.CreateCollisionAlgorithm(ci, &w0, &w1);
        btManifoldResult result(&w0, &w1);
        btDispatcherInfo info;
        algorithm->processCollision(&w0, &w1, info, &result);
        Contacts out;
        btManifoldArray manifolds;
        algorithm->getAllContactManifolds(manifolds);
        for (int m = 0; m < manifolds.size(); ++m)
            for (int i = 0; i < manifolds[m]->getNumContacts(); ++i) {
                btManifoldPoint p = manifolds[m]->getContactPoint(i);
                // Both algorithms' normals as seen from the box, towards the capsule.
                if (boxFirst) p.m_normalWorldOnB = -p.m_normalWorldOnB;
                out.points.push_back(p);
            }
        algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algorithm);
        return out;
    }
};

struct Answers {
    Contacts bullet, ours;
};

Answers Compare(Pair& pair, float radius, float halfCore, const btTransform& capsulePose, btBoxShape& box,
                const btTransform& boxPose, bool boxFirst, bool asSphere = false) {
    const int round = asSphere ? SPHERE_SHAPE_PROXYTYPE : CAPSULE_SHAPE_PROXYTYPE;
    btCollisionAlgorithmCreateFunc* bullet =
        boxFirst ? pair.config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, round)
                 : pair.config.getCollisionAlgorithmCreateFunc(round, BOX_SHAPE_PROXYTYPE);
    CapsuleBoxAlgorithm::CreateFunc ours;
    ours.m_swapped = boxFirst;
    Answers a;
    a.bullet = pair.Run(*bullet, radius, halfCore, capsulePose, box, boxPose, boxFirst, asSphere);
    a.ours = pair.Run(ours, radius, halfCore, capsulePose, box, boxPose, boxFirst, asSphere);
    return a;
}

void ExpectSameDeepest(const Answers& a, float tolerance = 1e-3f) {
    ASSERT_EQ(a.bullet.Deepest() != nullptr, a.ours.Deepest() != nullptr);
    if (!a.bullet.Deepest()) return;
    const btManifoldPoint& want = *a.bullet.Deepest();
    const btManifoldPoint& got = *a.ours.Deepest();
    EXPECT_NEAR(got.getDistance(), want.getDistance(), tolerance);
    EXPECT_LT((got.m_normalWorldOnB - want.m_normalWorldOnB).length(), 0.02f)
        << "got " << got.m_normalWorldOnB.x() << " " << got.m_normalWorldOnB.y() << " " << got.m_normalWorldOnB.z()
        << " want " << want.m_normalWorldOnB.x() << " " << want.m_normalWorldOnB.y() << " "
        << want.m_normalWorldOnB.z();
    // The same contact in the same place: the points on both bodies agree with the depth.
    EXPECT_NEAR((got.m_positionWorldOnA - got.m_positionWorldOnB).dot(got.m_normalWorldOnB) *
                    (got.m_positionWorldOnA - got.m_positionWorldOnB).dot(want.m_normalWorldOnB) /
                    std::fmax(1e-6f, std::fabs(got.getDistance()) * std::fabs(got.getDistance())),
                1.0f, 0.05f)
        << "only meaningful away from zero depth";
}

}  // namespace capsule_box_test

using namespace capsule_box_test;

// Standing, lying, across an edge, on a corner, sunk into the box, apart: the deepest
// point agrees with Bullet's in either order of the pair.
TEST(CapsuleBoxContact, TableOfPosesMatchesBullet) {
    const float r = 0.3f, h = 0.5f;  // a racer-sized capsule: 1.6 tall
    const btQuaternion lying(btVector3(0, 0, 1), SIMD_HALF_PI);
    // The box core's corner, and out of it along the diagonal: the rounded corner is there.
    const btVector3 corner(0.96f, 0.21f, 0.96f), out = btVector3(1, 1, 1).normalized();
    struct Case {
        const char* name;
        btTransform pose;
        bool touching;
    } cases[] = {
        {"standing on the top face", Pose({0.2f, 0.25f + h + r - 0.01f, -0.3f}), true},
        {"standing just above the face", Pose({0.2f, 0.25f + h + r + 0.005f, -0.3f}), false},
        {"lying on the top face", Pose({0, 0.25f + r - 0.02f, 0.1f}, lying), true},
        {"lying across an edge", Pose({1.1f, 0.25f + r - 0.02f, 0.1f}, lying), true},
        {"tilted on a corner", Pose(corner + out * (h + r + 0.02f), shortestArcQuat({0, 1, 0}, out)), true},
        {"tilted off a corner", Pose(corner + out * (h + r + 0.06f), shortestArcQuat({0, 1, 0}, out)), false},
        {"against a side face", Pose({1 + r - 0.05f, 0, 0}), true},
        {"core sunk upright", Pose({0.1f, 0.3f, 0.2f}), true},
        {"core sunk lying", Pose({0.1f, 0.1f, 0.2f}, lying), true},
        {"core across a side edge", Pose({0.95f, 0.2f, 0.0f}, btQuaternion(btVector3(1, 0, 0), 0.5f)), true},
        {"apart", Pose({0, 2, 0}), false},
    };
    Box box({1, 0.25f, 1}, 0.04f);
    Pair pair;
    for (const Case& c : cases) {
        for (bool boxFirst : {false, true}) {
            for (const btTransform& boxPose : {btTransform::getIdentity(),
                                               Pose({3, -1, 2}, btQuaternion(0.3f, 0.1f, -0.2f))}) {
                SCOPED_TRACE(std::string(c.name) + (boxFirst ? ", box first" : ", capsule first"));
                Answers a = Compare(pair, r, h, boxPose * c.pose, box.shape, boxPose, boxFirst);
                EXPECT_EQ(a.ours.Touching(), c.touching);
                EXPECT_EQ(a.bullet.Touching(), c.touching);
                ExpectSameDeepest(a);
            }
        }
    }
}

// A capsule lying on a face has both ends in the manifold from the first step, at the
// depth the lying pose has; Bullet's one point a step needs several steps to get there.
TEST(CapsuleBoxContact, LyingCapsuleGetsBothEndsAtOnce) {
    Box box({2, 0.25f, 2}, 0.04f);
    const float r = 0.3f, h = 0.6f, sink = 0.01f;
    btTransform pose = Pose({0.3f, 0.25f + r - sink, 0}, btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI));
    Pair pair;
    CapsuleBoxAlgorithm::CreateFunc ours;
    Contacts c = pair.Run(ours, r, h, pose, box.shape, btTransform::getIdentity(), false);
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& p : c.points) {
        EXPECT_NEAR(p.getDistance(), -sink, 1e-4f);
        EXPECT_LT((p.m_normalWorldOnB - btVector3(0, 1, 0)).length(), 1e-4f);
        EXPECT_NEAR(p.m_positionWorldOnB.y(), 0.25f, 1e-4f);
        minX = std::fmin(minX, p.m_positionWorldOnB.x());
        maxX = std::fmax(maxX, p.m_positionWorldOnB.x());
    }
    ASSERT_GE(c.points.size(), 2u);
    EXPECT_NEAR(minX, 0.3f - h, 1e-4f);
    EXPECT_NEAR(maxX, 0.3f + h, 1e-4f);
    // One end over the edge: only the end over the face is added to the deepest point.
    pose.setOrigin({2.3f, 0.25f + r - sink, 0});
    c = pair.Run(ours, r, h, pose, box.shape, btTransform::getIdentity(), false);
    for (const auto& p : c.points) EXPECT_LE(p.m_positionWorldOnB.x(), 2.0f + 1e-4f);
}

// Random poses against Bullet: the same touching answer, and where they touch or overlap
// the same depth and normal. Every third round shape is a sphere.
TEST(CapsuleBoxContact, RandomPosesMatchBullet) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> unit(-1, 1), size(0.05f, 1.5f), angle(-3.1f, 3.1f);
    int touching = 0, penetrating = 0, apart = 0;
    Pair pair;
    for (int i = 0; i < 4000; ++i) {
        btVector3 half(size(rng), size(rng), size(rng));
        float margin = std::min(0.04f, std::min(half.x(), std::min(half.y(), half.z())) * 0.25f);
        Box box(half, margin);
        btTransform boxPose = Pose({unit(rng), unit(rng), unit(rng)}, btQuaternion(angle(rng), angle(rng), angle(rng)));
        float radius = 0.1f + 0.5f * std::fabs(unit(rng)), halfCore = std::fabs(unit(rng));
        btTransform pose = Pose(btVector3(unit(rng), unit(rng), unit(rng)) * 1.5f,
                              btQuaternion(angle(rng), angle(rng), angle(rng)));
        bool boxFirst = i % 2, asSphere = i % 3 == 0;
        if (asSphere) halfCore = 0;
        Answers a = Compare(pair, radius, halfCore, pose, box.shape, boxPose, boxFirst, asSphere);
        const btManifoldPoint* want = a.bullet.Deepest();
        const btManifoldPoint* got = a.ours.Deepest();
        // Right at zero depth either answer is rounding.
        if ((want && std::fabs(want->getDistance()) < 1e-3f) || (got && std::fabs(got->getDistance()) < 1e-3f))
            continue;
        SCOPED_TRACE("case " + std::to_string(i));
        ASSERT_EQ(a.ours.Touching(), a.bullet.Touching());
        if (!a.bullet.Touching()) {
            ++apart;
            continue;
        }
        ++touching;
        if (got->getDistance() < -(radius + margin)) {
            // The cores meet: Bullet's penetration solver only approaches the least way out
            // from inside (its polytope under the rounded shapes), so ours is at least as
            // deep, and Bullet's depth and normal are a little off.
            ++penetrating;
            EXPECT_LE(got->getDistance(), want->getDistance() + 1e-4f);
            EXPECT_NEAR(got->getDistance(), want->getDistance(), 1e-2f);
            EXPECT_LT((got->m_normalWorldOnB - want->m_normalWorldOnB).length(), 0.08f);
        } else {
            EXPECT_NEAR(got->getDistance(), want->getDistance(), 2e-3f);
            EXPECT_LT((got->m_normalWorldOnB - want->m_normalWorldOnB).length(), 0.02f);
        }
    }
    EXPECT_GT(touching, 300);
    EXPECT_GT(penetrating, 50);
    EXPECT_GT(apart, 300);
}

// The world hands capsule-box and sphere-box pairs, in either order, to the closed-form
// algorithm.
TEST(CapsuleBoxContact, TheWorldsDispatcherUsesIt) {
    Scene s;
    WorldImpl& w = PhysicsWorld::Of(s).impl();
    ResizableCapsule capsule;
    capsule.Set(0.3f, 1);
    btSphereShape sphere(0.3f);
    Box box({1, 1, 1}, 0.04f);
    btCollisionObject a, b;
    b.setCollisionShape(&box.shape);
    btCollisionObjectWrapper wb(nullptr, &box.shape, &b, b.getWorldTransform(), -1, -1);
    for (btCollisionShape* round : {static_cast<btCollisionShape*>(&capsule), static_cast<btCollisionShape*>(&sphere)})
    for (bool boxFirst : {false, true}) {
        a.setCollisionShape(round);
        btCollisionObjectWrapper wa(nullptr, round, &a, a.getWorldTransform(), -1, -1);
        btCollisionAlgorithm* algorithm = boxFirst ? w.dispatcher.findAlgorithm(&wb, &wa, nullptr, BT_CONTACT_POINT_ALGORITHMS)
                                                   : w.dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        EXPECT_NE(dynamic_cast<CapsuleBoxAlgorithm*>(algorithm), nullptr) << boxFirst << round->getName();
        algorithm->~btCollisionAlgorithm();
        w.dispatcher.freeCollisionAlgorithm(algorithm);
    }
}

// A capsule body dropped lying on a box comes to rest where it fell, on its side, without
// rolling or creeping; an upright racer-sized capsule driven over a bridge of planks with
// gaps between them keeps its height all the way across.
TEST(CapsuleBoxContact, CapsulesRestAndWalkOnBoxes) {
    {
        Scene s;
        AddGround(s);
        SceneObject* o = s.CreateObject("Log");
        Quaternion side = Quaternion::Euler(0, 0, 90);
        o->transform().SetPositionAndRotation({0.5f, 0.8f, -0.2f}, side);
        auto* c = o->AddComponent<CapsuleCollider>();
        c->setRadius(0.3f);
        c->setHeight(1.6f);
        auto* rb = o->AddComponent<Rigidbody>();
        s.RunSeconds(4);
        Vector3 p = o->transform().position();
        EXPECT_NEAR(p.y, 0.3f, 0.02f);
        EXPECT_NEAR(p.x, 0.5f, 0.02f);
        EXPECT_NEAR(p.z, -0.2f, 0.02f);
        EXPECT_LT(Quaternion::Angle(o->transform().rotation(), side), 2.0f);  // degrees
        EXPECT_TRUE(rb->IsSleeping());
    }
    {
        Scene s;
        AddGround(s);
        for (int i = 0; i < 8; ++i)  // planks across a gap, tops at 0.7
            AddBox(s, "Plank" + std::to_string(i), {0, 0.49f, 2 + i * 0.92f}, {2.7f, 0.42f, 0.9f});
        SceneObject* racer = s.CreateObject("Racer");
        racer->transform().setPosition({0.3f, 0.7f, 2});
        auto* c = racer->AddComponent<CapsuleCollider>();
        c->setCenter({0, 0.9f, 0});
        c->setRadius(0.4f);
        c->setHeight(1.8f);
        auto* rb = racer->AddComponent<Rigidbody>();
        rb->setConstraints(kFreezeRotation);
        float lowest = 1e9f, highest = -1e9f;
        for (int frame = 0; frame < 120; ++frame) {
            Vector3 v = rb->velocity();
            rb->setVelocity({0, v.y, 2.5f});
            s.RunFrames(1);
            if (frame < 20) continue;  // settling onto the first plank
            float y = racer->transform().position().y;
            lowest = std::fmin(lowest, y);
            highest = std::fmax(highest, y);
        }
        EXPECT_GT(racer->transform().position().z, 6.5f);
        EXPECT_NEAR(lowest, 0.7f, 0.03f);
        EXPECT_NEAR(highest, 0.7f, 0.03f);
    }
}
