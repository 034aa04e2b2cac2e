/*
 * Checks that the camera's mappings between world, viewport, screen and clip space agree with each
 * other. The fixture gives a scene a platform, which supplies the screen size, and places a
 * tilted, turned camera, so that a mistake in any axis shows up. Most tests send a point through
 * one mapping and compare it with another.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {
struct CameraFixture : ::testing::Test {
    Scene scene;
    Platform platform;
    Camera* cam = nullptr;
    void SetUp() override {
        scene.setPlatform(&platform);
        SceneObject* o = scene.CreateObject("Cam");
        o->transform().setPosition({1, 8, -6});
        o->transform().setEulerAngles({40, 15, 0});
        cam = o->AddComponent<Camera>();
        cam->fieldOfView = 50;
    }
};

TEST_F(CameraFixture, WorldViewportWorldRoundTrip) {
    const Vector3 points[] = {{0, 0, 0}, {3, 1, 4}, {-2, 0.5f, 10}, {1, 8, 0}};
    for (Vector3 p : points) {
        Vector3 v = cam->WorldToViewportPoint(p);
        Vector3 back = cam->ViewportToWorldPoint(v);
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
        EXPECT_NEAR(back.z, p.z, 1e-3f);
        Vector3 s = cam->WorldToScreenPoint(p);
        // Screen points are viewport points scaled by the platform's starting size of 540 by 1168
        // pixels.
        EXPECT_NEAR(s.x, v.x * 540, 1e-2f);
        EXPECT_NEAR(s.y, v.y * 1168, 1e-2f);
    }
}

TEST_F(CameraFixture, CentreEdgesAndBehind) {
    Vector3 ahead = cam->transform().position() + cam->transform().forward() * 7;
    Vector3 v = cam->WorldToViewportPoint(ahead);
    EXPECT_NEAR(v.x, 0.5f, 1e-4f);
    EXPECT_NEAR(v.y, 0.5f, 1e-4f);
    // Viewport z is the distance along the camera's forward axis in world units, not a normalised
    // depth, so ViewportToWorldPoint can use it to undo the projection.
    EXPECT_NEAR(v.z, 7, 1e-4f);
    // The top edge of the frustum maps to viewport y = 1.
    Vector3 top = cam->ViewportToWorldPoint({0.5f, 1, 5});
    EXPECT_NEAR(cam->WorldToViewportPoint(top).y, 1, 1e-4f);
    Vector3 behind = cam->transform().position() - cam->transform().forward() * 3;
    EXPECT_LT(cam->WorldToViewportPoint(behind).z, 0);
}

TEST_F(CameraFixture, ScreenRayPassesThroughProjectedPoint) {
    Vector3 p{2, 0, 3};
    Vector3 s = cam->WorldToScreenPoint(p);
    Ray r = cam->ScreenPointToRay({s.x, s.y});
    Vector3 toP = (p - r.origin).normalized();
    // Both vectors have unit length, so a dot product of 1 means they point the same way.
    EXPECT_NEAR(Vector3::Dot(toP, r.direction), 1, 1e-5f);
}

TEST_F(CameraFixture, AspectFollowsScreen) {
    EXPECT_NEAR(cam->aspect(), 540.0f / 1168.0f, 1e-6f);
    platform.screenWidth = 1000;
    platform.screenHeight = 500;
    // The aspect is taken from the platform when asked, so a resize needs no call on the camera.
    EXPECT_NEAR(cam->aspect(), 2.0f, 1e-6f);
    // Clip space agrees with the viewport mapping.
    Vector3 p{0.5f, 0.2f, 2};
    Matrix4x4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
    float w;
    Vector3 c = vp.MultiplyPoint4(p, w);
    Vector3 v = cam->WorldToViewportPoint(p);
    // Dividing by w gives a range of -1 to 1 across the view; halving and adding 0.5 moves it to
    // the viewport's 0 to 1.
    EXPECT_NEAR(c.x / w * 0.5f + 0.5f, v.x, 1e-4f);
    EXPECT_NEAR(c.y / w * 0.5f + 0.5f, v.y, 1e-4f);
}

}  // namespace
