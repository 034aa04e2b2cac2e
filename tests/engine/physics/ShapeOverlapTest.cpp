// The trigger overlap test against Bullet's own contact algorithms on random poses.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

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

}  // namespace
