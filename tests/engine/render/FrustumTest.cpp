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

namespace {
// A 20 x 20 x 100 box looking along +z from z = 0, as the shadow map's light box.
Frustum LightBoxFrustum() {
    Matrix4x4 ortho;
    ortho.m[0][0] = 1.0f / 10;
    ortho.m[1][1] = 1.0f / 10;
    ortho.m[2][2] = 2.0f / 100;
    ortho.m[3][2] = -1;
    return Frustum(ortho);
}
}  // namespace

TEST(Frustum, OrthographicBoxKeepsOnlyItsVolume) {
    const Frustum f = LightBoxFrustum();
    struct Case {
        Vector3 centre;
        float radius;
        bool inside;
    } cases[] = {
        {{0, 0, 50}, 0.5f, true},  {{9.8f, -9.8f, 1}, 0.5f, true}, {{11, 0, 50}, 0.5f, false},
        {{11, 0, 50}, 1.5f, true}, {{0, 0, -2}, 1.0f, false},      {{0, 0, 101}, 2.0f, true},
    };
    for (const Case& c : cases) EXPECT_EQ(f.Intersects(c.centre, c.radius), c.inside) << c.centre.x << ", " << c.centre.z;
}

TEST(Frustum, SweptMeshIsSeenWhereverItsPathEntersTheView) {
    // A caster's shadow sweeps down along the light.
    const Frustum f = LightBoxFrustum();
    struct Case {
        Vector3 position, sweep;
        bool seen;
    } cases[] = {
        {{0, 0, 50}, {0, 0, 0}, true},      // inside, not moved
        {{0, 15, 50}, {0, 0, 0}, false},    // above the box, not moved
        {{0, 15, 50}, {0, -10, 0}, true},   // above it, its path crosses in
        {{0, 15, 50}, {0, 10, 0}, false},   // swept away from the box
        {{15, 15, 50}, {-30, -30, 0}, true},  // diagonally across a corner
        {{15, 15, 50}, {0, -30, 0}, false},   // past the side the whole way
    };
    for (const Case& c : cases) {
        Matrix4x4 m = Matrix4x4::TRS(c.position, Quaternion::identity(), Vector3::one());
        EXPECT_EQ(f.IntersectsSwept(c.position, UnitMeshRadius(m), c.sweep), c.seen)
            << c.position.x << ", " << c.position.y << " by " << c.sweep.x << ", " << c.sweep.y;
    }
}
