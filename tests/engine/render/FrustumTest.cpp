#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"

using namespace engine;

TEST(Frustum, KeepsWhatTheCameraSeesAndDropsTheRest) {
    Scene scene;
    Platform platform;
    scene.setPlatform(&platform);
    SceneObject* o = scene.CreateObject("Cam");
    o->transform().setPosition({0, 10, -10});
    o->transform().setEulerAngles({45, 0, 0});
    Camera* cam = o->AddComponent<Camera>();
    cam->fieldOfView = 60;
    cam->farClipPlane = 100;
    const Frustum f(cam->projectionMatrix() * cam->worldToCameraMatrix());

    struct Case {
        Vector3 position, size;
        bool seen;
    } cases[] = {
        {{0, 0, 0}, {1, 1, 1}, true},           // where the view meets the ground
        {{0, 10, -20}, {1, 1, 1}, false},       // behind the camera
        {{0, 10, -10.1f}, {1, 1, 1}, true},     // around the eye: crosses the near plane
        {{0, 0, 200}, {1, 1, 1}, false},        // past the far plane
        {{60, 0, 0}, {1, 1, 1}, false},         // far off to the side
        {{60, 0, 0}, {200, 0.2f, 1}, true},     // a long rail reaching into view from there
        {{0, 0, 0}, {0.05f, 0.05f, 0.05f}, true},
    };
    for (const Case& c : cases) {
        Matrix4x4 m = Matrix4x4::TRS(c.position, Quaternion::Euler(0, 30, 0), c.size);
        EXPECT_EQ(f.IntersectsUnitMesh(m), c.seen) << c.position.x << ", " << c.position.y << ", " << c.position.z;
    }
}
