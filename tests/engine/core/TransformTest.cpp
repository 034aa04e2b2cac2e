/*
 * Checks how a Transform converts between world and local pose as parents change, and how active
 * state passes down the hierarchy. Expected local values are worked out from the parent's pose by
 * separate arithmetic and then compared with what the child reports. Each test, and each case of
 * the last one, builds its own Scene, so no pose carries over.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"

using namespace engine;

namespace {

TEST(Transform, HierarchyKeepsWorldPoseOnReparent) {
    Scene scene;
    SceneObject* p = scene.CreateObject("P");
    SceneObject* c = scene.CreateObject("C");
    p->transform().setPosition({5, 0, 0});
    p->transform().setRotation(Quaternion::Euler(0, 90, 0));
    c->transform().setPosition({5, 0, 1});
    c->transform().SetParent(&p->transform());
    EXPECT_NEAR(c->transform().position().z, 1.0f, 1e-5f);
    // The child sits at world offset {0, 0, 1} from the parent. A yaw of 90 degrees points the
    // parent's local x axis along world -z, so that offset reads as -1 on local x.
    EXPECT_NEAR(c->transform().localPosition().x, -1.0f, 1e-5f);
    // Euler(0, 90, 0) turns forward into right.
    Vector3 f = p->transform().forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    EXPECT_NEAR(f.z, 0.0f, 1e-5f);
    Vector3 e = Quaternion::Euler(10, 200, 30).eulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3f);
    // The y angle comes back as 200, not as the equivalent -160.
    EXPECT_NEAR(e.y, 200, 1e-3f);
    EXPECT_NEAR(e.z, 30, 1e-3f);
}

TEST(Transform, DeactivatingParentDeactivatesChildren) {
    Scene scene;
    SceneObject* p = scene.CreateObject("P");
    SceneObject* c = scene.CreateObject("C", &p->transform());
    p->SetActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    // The child's own flag is untouched by the parent, which is why it becomes active again below
    // without a call of its own.
    EXPECT_TRUE(c->activeSelf());
    p->SetActive(true);
    EXPECT_TRUE(c->activeInHierarchy());
}

// A world pose set under a parent is kept locally as the parent was at that moment, whatever
// happens next: the parent moving, a local edit, a reparent keeping the local pose, a copy.
TEST(Transform, WorldPoseSetUnderAParentStaysRelativeToItAsItWasThen) {
    const Vector3 p{3, 1, -2};
    const Quaternion q = Quaternion::Euler(10, 40, -5);
    const Quaternion parentRot = Quaternion::Euler(0, 30, 0);
    const Vector3 parentPos{1, 2, 3};
    const Vector3 parentScale{2, 2, 2};

    enum class Then { ParentMoves, LocalPositionSet, ReparentedKeepingLocal, Copied };
    for (Then then : {Then::ParentMoves, Then::LocalPositionSet, Then::ReparentedKeepingLocal, Then::Copied}) {
        SCOPED_TRACE(static_cast<int>(then));
        Scene scene;
        SceneObject* parent = scene.CreateObject("P");
        parent->transform().setPosition(parentPos);
        parent->transform().setRotation(parentRot);
        parent->transform().setLocalScale(parentScale);
        // What the local pose must be, from the parent's world pose as it is now.
        const Quaternion inv = Quaternion::Inverse(parent->transform().rotation());
        const Quaternion wantRot = inv * q;
        // Undoes the parent from the outside in: subtract its position, unrotate, then divide by
        // its scale. Here the offset is {2, -1, -5}; the yaw leaves y alone and the scale of 2
        // halves it, so wantPos.y is about -0.5.
        const Vector3 d = inv * (p - parent->transform().position());
        const Vector3 s = parent->transform().lossyScale();
        const Vector3 wantPos{d.x / s.x, d.y / s.y, d.z / s.z};
        SceneObject* other = scene.CreateObject("O");
        SceneObject* child = scene.CreateObject("C", &parent->transform());
        child->transform().SetPositionAndRotation(p, q);
        EXPECT_EQ(child->transform().position(), p);
        Transform* t = &child->transform();
        switch (then) {
            case Then::ParentMoves:
                parent->transform().setPosition({-4, 0, 9});
                parent->transform().setRotation(Quaternion::Euler(0, -70, 0));
                // The child has to follow the parent, so its expected world position is the old
                // local one put through the parent's new pose.
                EXPECT_NEAR(Vector3::Distance(t->position(), parent->transform().TransformPoint(wantPos)), 0, 1e-4f);
                break;
            case Then::LocalPositionSet:
                // No local value has been read since the world pose was set, so replacing the
                // position must not lose the rotation derived from that pose.
                t->setLocalPosition({0, 1, 0});
                EXPECT_EQ(t->localRotation(), wantRot);
                EXPECT_EQ(t->localPosition(), (Vector3{0, 1, 0}));
                // Goes to the next case of the loop, past the shared checks below, because the
                // local position no longer equals wantPos.
                continue;
            case Then::ReparentedKeepingLocal:
                t->SetParent(&other->transform(), false);
                break;
            case Then::Copied:
                // From here t points at the copy, so the shared checks below read the copy's local
                // pose.
                t = &scene.Instantiate(*child, &other->transform())->transform();
                break;
        }
        EXPECT_EQ(t->localRotation(), wantRot);
        EXPECT_EQ(t->localPosition(), wantPos);
    }
}

}  // namespace
