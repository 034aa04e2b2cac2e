// The trigger overlap test against Bullet's own contact algorithms on random poses.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/physics/ShapeOverlap.h"

namespace {

using engine::physics_detail::ShapesOverlap;

struct Closest : btCollisionWorld::ContactResultCallback {
    float distance = 1e30f;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        distance = std::min(distance, cp.getDistance());
        return 0;
    }
};

// `axes` picks a capsule's axis, apart from `rng` so that the other poses stay as they were.
std::unique_ptr<btCollisionShape> MakeShape(int kind, std::mt19937& rng, std::mt19937& axes) {
    std::uniform_real_distribution<float> size(0.1f, 1.2f);
    switch (kind) {
        case 0: return std::make_unique<btSphereShape>(size(rng));
        case 1: {
            auto box = std::make_unique<btBoxShape>(btVector3(size(rng), size(rng), size(rng)));
            box->setMargin(0.02f);
            return box;
        }
        default: {
            float r = size(rng) * 0.5f, h = size(rng);
            switch (axes() % 3) {
                case 0: return std::make_unique<btCapsuleShapeX>(r, h);
                case 1: return std::make_unique<btCapsuleShape>(r, h);
                default: return std::make_unique<btCapsuleShapeZ>(r, h);
            }
        }
    }
}

TEST(ShapeOverlap, AgreesWithBulletContactsAwayFromTouching) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    std::mt19937 rng(5), axes(11);
    std::uniform_real_distribution<float> offset(-2.0f, 2.0f), angle(-3.1f, 3.1f);
    const char* names[] = {"sphere", "box", "capsule"};
    for (int ka = 0; ka < 3; ++ka)
        for (int kb = 0; kb < 3; ++kb) {
            int overlaps = 0, separate = 0;
            for (int i = 0; i < 300; ++i) {
                auto sa = MakeShape(ka, rng, axes), sb = MakeShape(kb, rng, axes);
                btTransform ta(btQuaternion(angle(rng), angle(rng), angle(rng)), btVector3(offset(rng), offset(rng), 0));
                btTransform tb(btQuaternion(angle(rng), angle(rng), angle(rng)), btVector3(offset(rng), 0, offset(rng)));
                btCollisionObject a, b;
                a.setCollisionShape(sa.get());
                a.setWorldTransform(ta);
                b.setCollisionShape(sb.get());
                b.setWorldTransform(tb);
                Closest c;
                world.contactPairTest(&a, &b, c);
                if (c.distance > -0.01f && c.distance < 0.01f) continue;  // too close to call
                bool expected = c.distance <= 0;
                ASSERT_EQ(ShapesOverlap(*sa, ta, *sb, tb), expected)
                    << names[ka] << " vs " << names[kb] << " case " << i << " distance " << c.distance;
                ASSERT_EQ(ShapesOverlap(*sb, tb, *sa, ta), expected) << names[kb] << " vs " << names[ka] << " case " << i;
                (expected ? overlaps : separate)++;
            }
            // The poses must exercise both answers.
            EXPECT_GT(overlaps, 10) << names[ka] << " vs " << names[kb];
            EXPECT_GT(separate, 10) << names[ka] << " vs " << names[kb];
        }
}

// The general answer the closed forms stand in for: GJK on the cores, then the margins.
// Returns the gap between the rounded shapes (negative inside), or -1 when the cores meet,
// and the direction from a towards b.
float GjkGap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb,
             btVector3* dir = nullptr) {
    btGjkEpaSolver2::sResults res;
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (guess.fuzzyZero()) guess.setValue(1, 0, 0);
    if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, res)) return -1;
    if (dir) *dir = (res.witnesses[1] - res.witnesses[0]).normalized();
    return res.distance - a.getMargin() - b.getMargin();
}

btCapsuleShape MakeCapsule(int axis, float r, float h) {
    if (axis == 0) return btCapsuleShapeX(r, h);
    if (axis == 2) return btCapsuleShapeZ(r, h);
    return btCapsuleShape(r, h);
}

// The gap between a capsule and a box by walking the capsule's core in fine steps.
float SampledGap(const btBoxShape& box, const btTransform& tb, const btCapsuleShape& capsule, const btTransform& tc) {
    btVector3 p0, p1;
    engine::physics_detail::CapsuleSegment(capsule, tc, p0, p1);
    const btVector3 a = tb.invXform(p0), b = tb.invXform(p1), half = box.getHalfExtentsWithoutMargin();
    float best = 1e30f;
    constexpr int kSteps = 20000;
    for (int k = 0; k <= kSteps; ++k) {
        btVector3 q = a + (b - a) * (static_cast<float>(k) / kSteps), c = q;
        c.setMax(-half);
        c.setMin(half);
        best = std::min(best, (q - c).length());
    }
    return best - capsule.getRadius() - box.getMargin();
}

// Exact floats: a box of core half extents (1.25, 0.25, 1.25) and margin 0.25, a capsule of
// radius 0.5, so that touching is a representable pose.
TEST(ShapeOverlap, CapsuleBoxTouchingCountsAndJustApartDoesNot) {
    btBoxShape box(btVector3(1.5f, 0.5f, 1.5f));
    box.setMargin(0.25f);
    ASSERT_EQ(box.getHalfExtentsWithoutMargin(), btVector3(1.25f, 0.25f, 1.25f));
    const btTransform boxPose = btTransform::getIdentity();
    struct Case {
        const char* name;
        int axis;
        btVector3 at;
        bool overlaps;
    };
    const float touchY = 0.5f + 0.5f;  // box top 0.5 plus the radius
    const float apart = std::nextafter(touchY, 2.0f);
    // Out from a top edge of the core along (0.6, 0.8), where the rounding (0.75) ends.
    auto overEdge = [](float along) { return btVector3(1.25f + 0.6f * along, 0.25f + 0.8f * along, 0); };
    const Case cases[] = {
        {"lying on the top face, touching", 0, {0, touchY, 0}, true},
        {"lying on the top face, just apart", 0, {0, apart, 0}, false},
        {"standing on the top face, touching", 1, {0, touchY + 0.5f, 0}, true},
        {"standing on the top face, just apart", 1, {0, apart + 0.5f, 0}, false},
        {"deep inside", 2, {0.3f, 0, -0.2f}, true},
        {"along the side, touching", 2, {1.5f + 0.5f, 0, 0}, true},
        {"along the side, just apart", 2, {std::nextafter(2.0f, 3.0f), 0, 0}, false},
        {"over a rounded edge, just inside", 2, overEdge(0.7495f), true},
        {"over a rounded edge, just apart", 2, overEdge(0.7505f), false},
        {"past a corner, inside the sharp bounds", 1, {1.5f + 0.45f, 1.0f, 1.5f + 0.45f}, false},
    };
    for (const Case& c : cases) {
        btCapsuleShape capsule = MakeCapsule(c.axis, 0.5f, 1.0f);
        btTransform pose(btQuaternion::getIdentity(), c.at);
        EXPECT_EQ(ShapesOverlap(capsule, pose, box, boxPose), c.overlaps) << c.name;
        EXPECT_EQ(ShapesOverlap(box, boxPose, capsule, pose), c.overlaps) << c.name;
        float gap = GjkGap(capsule, pose, box, boxPose);
        if (std::fabs(gap) > 1e-3f) {
            EXPECT_EQ(gap <= 0, c.overlaps) << c.name << ": gjk gap " << gap;
        }
    }
}

// Random poses, and the same poses moved along GJK's separating direction to just inside
// and just outside touching: the closed form gives GJK's answer on all of them.
TEST(ShapeOverlap, CapsuleBoxAgreesWithGjkOnRandomAndEdgePoses) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> size(0.05f, 2.0f), offset(-3.0f, 3.0f), angle(-3.1f, 3.1f),
        margin(0.0f, 0.04f);
    constexpr float kEdge = 2e-3f;  // well above GJK's own tolerance
    int overlaps = 0, separate = 0, edges = 0, gjkMisses = 0;
    for (int i = 0; i < 4000; ++i) {
        btBoxShape box(btVector3(size(rng), size(rng), size(rng)));
        box.setMargin(margin(rng));  // below the smallest half extent
        btCapsuleShape capsule = MakeCapsule(static_cast<int>(rng() % 3), size(rng) * 0.5f, size(rng));
        btTransform tb(btQuaternion(angle(rng), angle(rng), angle(rng)), btVector3(offset(rng), offset(rng), offset(rng)));
        btTransform tc(btQuaternion(angle(rng), angle(rng), angle(rng)), btVector3(offset(rng), offset(rng), offset(rng)));
        btVector3 dir;
        float gap = GjkGap(box, tb, capsule, tc, &dir);
        if (std::fabs(gap) > kEdge) {
            bool expected = gap <= 0;
            ASSERT_EQ(ShapesOverlap(capsule, tc, box, tb), expected) << "case " << i << " gap " << gap;
            ASSERT_EQ(ShapesOverlap(box, tb, capsule, tc), expected) << "case " << i << " gap " << gap;
            (expected ? overlaps : separate)++;
        }
        if (gap <= -1) continue;  // cores meet: no direction to move along
        for (float want : {-kEdge, kEdge}) {
            btTransform moved = tc;
            moved.getOrigin() += dir * (want - gap);
            float g = GjkGap(box, tb, capsule, moved);
            if (std::fabs(g) < 0.5f * kEdge) continue;  // the move met another face
            bool expected = g <= 0;
            if (ShapesOverlap(box, tb, capsule, moved) != expected) {
                // GJK now and then stops early on a sliver of a box: measure by hand.
                float exact = SampledGap(box, tb, capsule, moved);
                ASSERT_GT(std::fabs(exact - g), kEdge) << "edge case " << i;
                expected = exact <= 0;
                ++gjkMisses;
            }
            ASSERT_EQ(ShapesOverlap(box, tb, capsule, moved), expected) << "edge case " << i << " gap " << g;
            ++edges;
        }
    }
    EXPECT_GT(overlaps, 300);
    EXPECT_GT(separate, 1000);
    EXPECT_GT(edges, 2000);
    EXPECT_LT(gjkMisses, 20) << "of " << edges;
}

// A box whose centre lies in the other is answered at once; the rest still need the axes.
TEST(ShapeOverlap, BoxBoxCentreInsideAndThinBoxesAcross) {
    btBoxShape zone(btVector3(4, 1, 4)), plank(btVector3(0.1f, 0.05f, 1.2f)), wall(btVector3(0.05f, 3, 3));
    const btQuaternion tilted(0.7f, 0.3f, 1.1f);
    struct Case {
        const char* name;
        const btBoxShape* a;
        btTransform ta;
        const btBoxShape* b;
        btTransform tb;
        bool overlaps;
    };
    const btTransform id = btTransform::getIdentity();
    const Case cases[] = {
        {"plank inside a zone, tilted", &zone, id, &plank, btTransform(tilted, btVector3(3.9f, 0.9f, -3.9f)), true},
        {"zone centre inside a plank", &plank, id, &zone, btTransform(tilted, btVector3(0, 0, 1.0f)), true},
        {"plank centre on the zone's corner", &zone, id, &plank, btTransform(tilted, btVector3(4, 1, 4)), true},
        {"plank centre out, its end in", &zone, id, &plank,
         btTransform(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), btVector3(5.0f, 0, 0)), true},
        {"thin boxes crossing, centres out", &wall, id, &plank, btTransform(tilted, btVector3(0.3f, 0, 0)), true},
        {"plank beside a wall", &wall, id, &plank, btTransform(btQuaternion::getIdentity(), btVector3(0.5f, 0, 0)), false},
        {"plank above the zone", &zone, id, &plank, btTransform(tilted, btVector3(0, 2.5f, 0)), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShapesOverlap(*c.a, c.ta, *c.b, c.tb), c.overlaps) << c.name;
        EXPECT_EQ(ShapesOverlap(*c.b, c.tb, *c.a, c.ta), c.overlaps) << c.name;
    }
}

}  // namespace

// The slack an overlap test reports is a distance the shapes can move against each other
// without the answer changing: random poses, each moved by just under its slack (toward and
// away from the other shape, and in random directions) keeps its answer.
TEST(ShapeOverlap, AnswerHoldsWithinItsSlack) {
    std::mt19937 rng(41), axes(3);
    std::uniform_real_distribution<float> offset(-2.0f, 2.0f), angle(-3.1f, 3.1f), unit(-1.0f, 1.0f);
    const char* names[] = {"sphere", "box", "capsule"};
    for (int ka = 0; ka < 3; ++ka)
        for (int kb = 0; kb < 3; ++kb) {
            int withSlack = 0;
            for (int i = 0; i < 300; ++i) {
                auto sa = MakeShape(ka, rng, axes), sb = MakeShape(kb, rng, axes);
                btTransform ta(btQuaternion(angle(rng), angle(rng), angle(rng)), btVector3(offset(rng), offset(rng), 0));
                btTransform tb(btQuaternion(angle(rng), angle(rng), angle(rng)), btVector3(offset(rng), 0, offset(rng)));
                float slack = -1;
                const bool overlaps = ShapesOverlap(*sa, ta, *sb, tb, &slack);
                ASSERT_GE(slack, 0) << names[ka] << " vs " << names[kb] << " case " << i;
                if (slack < 1e-3f) continue;
                ++withSlack;
                const btVector3 towards = (tb.getOrigin() - ta.getOrigin()).safeNormalize();
                btVector3 dirs[6] = {towards, -towards};
                for (int k = 2; k < 6; ++k) dirs[k] = btVector3(unit(rng), unit(rng), unit(rng)).safeNormalize();
                for (const btVector3& dir : dirs) {
                    btTransform moved = ta;
                    moved.getOrigin() += dir * (slack - 1e-3f);
                    ASSERT_EQ(ShapesOverlap(*sa, moved, *sb, tb), overlaps)
                        << names[ka] << " vs " << names[kb] << " case " << i << " slack " << slack;
                }
            }
            // Most poses tell a slack (not two capsules: GJK's answer comes without one).
            if (ka != 2 || kb != 2) {
                EXPECT_GT(withSlack, 150) << names[ka] << " vs " << names[kb];
            }
        }
    // Two spheres apart: the slack is the gap itself.
    btSphereShape a(0.5f), b(0.25f);
    float slack = 0;
    EXPECT_FALSE(ShapesOverlap(a, btTransform::getIdentity(), b, btTransform(btQuaternion::getIdentity(), {2, 0, 0}), &slack));
    EXPECT_NEAR(slack, 1.25f, 1e-6f);
}
