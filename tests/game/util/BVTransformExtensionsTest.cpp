/*
 * Checks the transform reset and single-axis helpers on a child whose parent is moved, turned and
 * scaled. That parent makes local and world space differ, so a helper working in the wrong space
 * gives a visibly wrong pose. Values that are set directly are compared exactly, and those
 * computed through the parent with a tolerance.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "game/util/BVTransformExtensions.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using game::BVTransformExtensions;

namespace {

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

struct UtilTransform : ::testing::Test {
    engine::Scene scene;
    Transform* child = nullptr;
    void SetUp() override {
        Transform& parent = scene.CreateObject("Parent")->transform();
        // With a parent at the origin the local and world resets would give the same result and
        // the tests could not tell them apart.
        parent.SetPositionAndRotation({5, 1, -2}, Quaternion::Euler(0, 90, 0));
        parent.setLocalScale({2, 2, 2});
        child = &scene.CreateObject("Child", &parent)->transform();
        child->setLocalPosition({1, 2, 3});
        child->setLocalEulerAngles({10, 20, 30});
        child->setLocalScale({3, 3, 3});
    }
};


TEST_F(UtilTransform, ResetLocalClearsThePoseInTheParent) {
    // The helper returns the same transform it was given, so calls can be chained.
    EXPECT_EQ(&BVTransformExtensions::ResetLocalTransform(*child), child);
    EXPECT_EQ(child->localPosition(), Vector3::zero());
    EXPECT_EQ(child->localRotation(), Quaternion::identity());
    EXPECT_EQ(child->localScale(), Vector3::one());
    // A local position of zero puts the child on the parent's own position.
    ExpectNear(child->position(), {5, 1, -2});
}

TEST_F(UtilTransform, ResetWorldClearsThePoseInTheWorld) {
    EXPECT_EQ(&BVTransformExtensions::ResetWorldTransform(*child), child);
    ExpectNear(child->position(), Vector3::zero());
    // The angle gets a wider tolerance because an angle near zero magnifies small rounding errors
    // in the quaternions.
    EXPECT_NEAR(Quaternion::Angle(child->rotation(), Quaternion::identity()), 0, 1e-2f);
    // The world reset still sets the local scale, so under this parent the child keeps a world
    // scale of 2.
    EXPECT_EQ(child->localScale(), Vector3::one());
}

TEST_F(UtilTransform, SetLocalReplacesOneComponent) {
    struct Case {
        void (*set)(Transform&, float);
        Vector3 expected;
    };
    const Case cases[] = {
        {BVTransformExtensions::SetLocalX, {9, 2, 3}},
        {BVTransformExtensions::SetLocalY, {1, 9, 3}},
        {BVTransformExtensions::SetLocalZ, {1, 2, 9}},
    };
    for (const Case& c : cases) {
        // The setters change the shared child, so the start position is restored before each case.
        child->setLocalPosition({1, 2, 3});
        c.set(*child, 9);
        EXPECT_EQ(child->localPosition(), c.expected);
    }
}

}  // namespace
