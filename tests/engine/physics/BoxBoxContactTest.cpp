// The box-box contact algorithm against Bullet's own box-box algorithm, and planks resting
// on the ground and on each other in the world that uses it.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "PhysicsTestUtil.h"
#include "engine/physics/BoxBoxContact.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;
using namespace engine::physics_detail;
using namespace physics_test;

namespace box_box_test {

btTransform Pose(btVector3 p, btQuaternion q = btQuaternion::getIdentity()) { return btTransform(q, p); }

// The box as the world builds it: the margin inside the extents.
struct Box {
    btBoxShape shape;
    Box(btVector3 half, float margin = 0.04f) : shape(half) {
        shape.setMargin(margin);
        shape.setImplicitShapeDimensions(half - btVector3(margin, margin, margin));
    }
};

// `passes` passes of an algorithm over one pair, as the dispatcher runs them, on the
// algorithm's own manifold; the points it holds afterwards, in its order.
struct Pair {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btCollisionObject a, b;

    std::vector<btManifoldPoint> Run(btCollisionAlgorithmCreateFunc& create, btBoxShape& boxA, const btTransform& poseA,
                                     btBoxShape& boxB, const btTransform& poseB, int passes = 1) {
        a.setCollisionShape(&boxA);
        a.setWorldTransform(poseA);
        b.setCollisionShape(&boxB);
        b.setWorldTransform(poseB);
        btCollisionObjectWrapper wa(nullptr, &boxA, &a, a.getWorldTransform(), -1, -1);
        btCollisionObjectWrapper wb(nullptr, &boxB, &b, b.getWorldTransform(), -1, -1);
        btCollisionAlgorithmConstructionInfo ci;
        ci.m_dispatcher1 = &dispatcher;
        btCollisionAlgorithm* algorithm = create.CreateCollisionAlgorithm(ci, &wa, &wb);
        btManifoldResult result(&wa, &wb);
        btDispatcherInfo info;
        for (int i = 0; i < passes; ++i) algorithm->processCollision(&wa, &wb, info, &result);
        std::vector<btManifoldPoint> out;
        btManifoldArray manifolds;
        algorithm->getAllContactManifolds(manifolds);
        for (int m = 0; m < manifolds.size(); ++m)
            for (int i = 0; i < manifolds[m]->getNumContacts(); ++i) out.push_back(manifolds[m]->getContactPoint(i));
        algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algorithm);
        return out;
    }

    struct Answers {
        std::vector<btManifoldPoint> bullet, ours;
    };
    Answers Compare(btBoxShape& boxA, const btTransform& poseA, btBoxShape& boxB, const btTransform& poseB,
                    int passes = 1) {
        btBoxBoxCollisionAlgorithm::CreateFunc bullet;
        BoxBoxAlgorithm::CreateFunc ours;
        return {Run(bullet, boxA, poseA, boxB, poseB, passes), Run(ours, boxA, poseA, boxB, poseB, passes)};
    }
};

float Gap(const btVector3& a, const btVector3& b) { return (a - b).length(); }

// The same points in the same order; `exact` counts the answers that agree to the bit.
void ExpectSame(const Pair::Answers& got, float tolerance, int* exact = nullptr) {
    ASSERT_EQ(got.ours.size(), got.bullet.size());
    bool same = true;
    for (size_t i = 0; i < got.ours.size(); ++i) {
        const btManifoldPoint& o = got.ours[i];
        const btManifoldPoint& w = got.bullet[i];
        EXPECT_NEAR(o.getDistance(), w.getDistance(), tolerance) << "point " << i;
        EXPECT_LT(Gap(o.m_normalWorldOnB, w.m_normalWorldOnB), tolerance) << "point " << i;
        EXPECT_LT(Gap(o.m_positionWorldOnB, w.m_positionWorldOnB), tolerance) << "point " << i;
        EXPECT_LT(Gap(o.m_positionWorldOnA, w.m_positionWorldOnA), tolerance) << "point " << i;
        same = same && o.getDistance() == w.getDistance() && o.m_normalWorldOnB == w.m_normalWorldOnB &&
               o.m_positionWorldOnB == w.m_positionWorldOnB && o.m_localPointA == w.m_localPointA;
    }
    if (exact && same) ++*exact;
}

// Planks on the ground and on each other as a race leaves them, in both orders of the pair
// and somewhere off the origin: the same points as Bullet's, after one pass and after a
// few (where the manifold merges and keeps them).
TEST(BoxBoxContact, TableOfPosesMatchesBullet) {
    Box ground({100, 0.5f, 100}), plank({0.45f, 0.07f, 0.25f}), deck({1.5f, 0.1f, 3});
    const btQuaternion flat = btQuaternion::getIdentity();
    const btQuaternion turned(btVector3(0, 1, 0), 0.7f);
    const btQuaternion tilted(btVector3(1, 0.2f, 0.3f).normalized(), 0.05f);
    const btQuaternion onEdge(btVector3(1, 0, 0), SIMD_HALF_PI * 0.5f);
    const btQuaternion onCorner = btQuaternion(btVector3(1, 0, 0), 0.6f) * btQuaternion(btVector3(0, 0, 1), 0.6f);
    struct Case {
        const char* name;
        btBoxShape* lower;
        btTransform lowerPose;
        btBoxShape* upper;
        btTransform upperPose;
        bool touching;
    } cases[] = {
        {"resting flat on the ground", &ground.shape, Pose({0, -0.5f, 0}), &plank.shape, Pose({1, 0.069f, 2}, flat),
         true},
        {"resting turned on the ground", &ground.shape, Pose({0, -0.5f, 0}), &plank.shape,
         Pose({-3, 0.0695f, 1}, turned), true},
        {"tilted on the ground", &ground.shape, Pose({0, -0.5f, 0}), &plank.shape, Pose({0, 0.075f, 0}, tilted), true},
        {"on its edge on the ground", &ground.shape, Pose({0, -0.5f, 0}), &plank.shape,
         Pose({0, 0.15f, 0}, onEdge), true},
        {"on a corner on the ground", &ground.shape, Pose({0, -0.5f, 0}), &plank.shape,
         Pose({0, 0.3f, 0}, onCorner), true},
        {"sunk deep into the ground", &ground.shape, Pose({0, -0.5f, 0}), &plank.shape, Pose({0, -0.03f, 0}, tilted),
         true},
        {"just above the ground", &ground.shape, Pose({0, -0.5f, 0}), &plank.shape, Pose({0, 0.072f, 0}, flat), false},
        {"over a deck's edge", &deck.shape, Pose({0, 1, 0}), &plank.shape, Pose({1.4f, 1.169f, 0}, turned), true},
        {"on a plank, crossed", &plank.shape, Pose({0, 0.07f, 0}), &plank.shape,
         Pose({0.05f, 0.209f, 0}, btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI)), true},
        {"on a plank, aligned", &plank.shape, Pose({0, 0.07f, 0}), &plank.shape, Pose({0.1f, 0.209f, 0.05f}), true},
        {"edges crossing", &plank.shape, Pose({0, 0, 0}, onEdge),
         &plank.shape, Pose({0, 0.2f, 0}, btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI) * onEdge), true},
        {"side by side, apart", &plank.shape, Pose({0, 0.07f, 0}), &plank.shape, Pose({0.905f, 0.07f, 0}), false},
    };
    Pair pair;
    int exact = 0, answers = 0;
    for (const Case& c : cases) {
        for (bool lowerFirst : {true, false}) {
            for (int passes : {1, 3}) {
                SCOPED_TRACE(std::string(c.name) + (lowerFirst ? ", lower first" : ", upper first") + ", " +
                             std::to_string(passes) + " passes");
                Pair::Answers got = lowerFirst ? pair.Compare(*c.lower, c.lowerPose, *c.upper, c.upperPose, passes)
                                               : pair.Compare(*c.upper, c.upperPose, *c.lower, c.lowerPose, passes);
                bool touching = false;
                for (const btManifoldPoint& p : got.ours) touching = touching || p.getDistance() < 0;
                EXPECT_EQ(touching, c.touching);
                ExpectSame(got, 1e-5f, &exact);
                ++answers;
            }
        }
    }
    EXPECT_EQ(exact, answers) << "the same arithmetic gives the same bits";
}

// Random boxes in random poses, most of them overlapping a little or nearly touching: the
// same points as Bullet's, nearly always to the bit.
TEST(BoxBoxContact, RandomPosesMatchBullet) {
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> unit(-1, 1), size(0.05f, 1.5f), angle(-3.1f, 3.1f);
    Pair pair;
    int exact = 0, touching = 0, apart = 0, outcomes[3] = {};
    for (int i = 0; i < 5000; ++i) {
        Box a({size(rng), size(rng), size(rng)}), b({size(rng), size(rng), size(rng)});
        btTransform poseA = Pose({unit(rng), unit(rng), unit(rng)}, btQuaternion(angle(rng), angle(rng), angle(rng)));
        btTransform poseB;
        if (i % 3 == 0) {
            // Lying on a face of a, a little turned and tilted, a little sunk or just above.
            btVector3 ha = a.shape.getHalfExtentsWithMargin(), hb = b.shape.getHalfExtentsWithMargin();
            btQuaternion q = btQuaternion(btVector3(0, 1, 0), angle(rng)) *
                             btQuaternion(btVector3(unit(rng), 0, unit(rng)).safeNormalize(), 0.02f * unit(rng));
            btVector3 at(unit(rng) * ha.x(), ha.y() + hb.y() + 0.01f * unit(rng), unit(rng) * ha.z());
            poseB = poseA * Pose(at, q);
        } else {
            poseB = Pose(btVector3(unit(rng), unit(rng), unit(rng)) * 1.5f,
                         btQuaternion(angle(rng), angle(rng), angle(rng)));
        }
        SCOPED_TRACE("case " + std::to_string(i));
        Pair::Answers got = pair.Compare(a.shape, poseA, b.shape, poseB);
        ExpectSame(got, 1e-4f, &exact);
        if (HasFailure()) return;
        (got.ours.empty() ? apart : touching)++;
        BoxBoxPoint points[4];
        int count;
        BoxBoxOutcome outcome = BoxBoxContacts(a.shape.getHalfExtentsWithMargin(), poseA,
                                               b.shape.getHalfExtentsWithMargin(), poseB, points, count);
        ++outcomes[static_cast<int>(outcome)];
    }
    EXPECT_GT(touching, 1500);
    EXPECT_GT(apart, 1000);
    EXPECT_GT(exact, 4950);
    // Both of ours and Bullet's detector's share were in the draw.
    EXPECT_GT(outcomes[static_cast<int>(BoxBoxOutcome::Points)], 1500);
    EXPECT_GT(outcomes[static_cast<int>(BoxBoxOutcome::Elsewhere)], 200);
}

// The world hands box-box pairs to it, and a pair under a compound keeps its own manifold
// as Bullet's does.
TEST(BoxBoxContact, TheWorldsDispatcherUsesIt) {
    Scene s;
    WorldImpl& w = PhysicsWorld::Of(s).impl();
    Box box({1, 1, 1});
    btCollisionObject a, b;
    a.setCollisionShape(&box.shape);
    b.setCollisionShape(&box.shape);
    btCollisionObjectWrapper wa(nullptr, &box.shape, &a, a.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wb(nullptr, &box.shape, &b, b.getWorldTransform(), -1, -1);
    btPersistentManifold* shared = w.dispatcher.getNewManifold(&a, &b);
    btCollisionAlgorithm* algorithm = w.dispatcher.findAlgorithm(&wa, &wb, shared, BT_CONTACT_POINT_ALGORITHMS);
    EXPECT_NE(dynamic_cast<BoxBoxAlgorithm*>(algorithm), nullptr);
    btManifoldArray manifolds;
    algorithm->getAllContactManifolds(manifolds);
    ASSERT_EQ(manifolds.size(), 1);
    EXPECT_NE(manifolds[0], shared);
    algorithm->~btCollisionAlgorithm();
    w.dispatcher.freeCollisionAlgorithm(algorithm);
    w.dispatcher.releaseManifold(shared);
}

// A plank dropped on the ground lands flat and stays where it landed, asleep; a second one
// dropped crossways on it settles on top; a plank thrown tumbling onto the ground ends on
// a broad face, not on an edge.
TEST(BoxBoxContact, PlanksComeToRestFlat) {
    const Vector3 size{0.9f, 0.14f, 0.5f};  // the shipped plank's collider
    Scene s;
    AddGround(s);
    auto drop = [&](const std::string& name, Vector3 at, Quaternion q) {
        BoxCollider* b = AddBox(s, name, at, size);
        b->object().transform().setRotation(q);
        return b->object().AddComponent<Rigidbody>();
    };
    Rigidbody* lower = drop("Lower", {1, 0.5f, -2}, Quaternion::Euler(0, 20, 0));
    Rigidbody* upper = drop("Upper", {1, 1.2f, -2}, Quaternion::Euler(0, 110, 0));
    Rigidbody* thrown = drop("Thrown", {-3, 1.5f, 0}, Quaternion::Euler(30, 10, 50));
    thrown->setVelocity({2, 0, 0});
    thrown->setAngularVelocity({3, 1, 4});
    s.RunSeconds(3);
    Vector3 restLower = lower->object().transform().position(), restUpper = upper->object().transform().position();
    Vector3 restThrown = thrown->object().transform().position();
    // Measured against the body's own up: flat means its thin side points up or down.
    auto upness = [](Rigidbody* rb) {
        return std::fabs(Vector3::Dot(rb->object().transform().rotation() * Vector3{0, 1, 0}, {0, 1, 0}));
    };
    EXPECT_NEAR(restLower.y, 0.07f, 0.01f);
    EXPECT_NEAR(restUpper.y, 0.21f, 0.015f);
    EXPECT_NEAR(restThrown.y, 0.07f, 0.01f);
    for (Rigidbody* rb : {lower, upper, thrown}) EXPECT_GT(upness(rb), 0.999f) << rb->object().name();
    EXPECT_NEAR(restUpper.x, 1, 0.05f);
    EXPECT_NEAR(restUpper.z, -2, 0.05f);
    s.RunSeconds(3);  // neither creeping nor jittering
    EXPECT_LT(Vector3::Distance(lower->object().transform().position(), restLower), 0.002f);
    EXPECT_LT(Vector3::Distance(upper->object().transform().position(), restUpper), 0.002f);
    EXPECT_LT(Vector3::Distance(thrown->object().transform().position(), restThrown), 0.002f);
    for (Rigidbody* rb : {lower, upper, thrown}) EXPECT_TRUE(rb->IsSleeping()) << rb->object().name();
}

}  // namespace box_box_test
