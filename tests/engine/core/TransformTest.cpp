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
    EXPECT_NEAR(c->transform().localPosition().x, -1.0f, 1e-5f);
    // Euler(0, 90, 0) turns forward into right.
    Vector3 f = p->transform().forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    EXPECT_NEAR(f.z, 0.0f, 1e-5f);
    Vector3 e = Quaternion::Euler(10, 200, 30).eulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3f);
    EXPECT_NEAR(e.y, 200, 1e-3f);
    EXPECT_NEAR(e.z, 30, 1e-3f);
}

TEST(Transform, DeactivatingParentDeactivatesChildren) {
    Scene scene;
    SceneObject* p = scene.CreateObject("P");
    SceneObject* c = scene.CreateObject("C", &p->transform());
    p->SetActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_TRUE(c->activeSelf());
    p->SetActive(true);
    EXPECT_TRUE(c->activeInHierarchy());
}

}  // namespace
