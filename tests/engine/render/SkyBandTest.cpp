#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/SkyBand.h"

using namespace engine;

// Every pixel below the band's first row must see only the horizon colour, or the sky pass
// would leave a seam; and a camera looking down must skip the pass altogether.
TEST(SkyBand, StartsNoHigherThanTheFirstPixelThatShowsTheGradient) {
    Scene scene;
    Platform platform;
    platform.screenWidth = 54;
    platform.screenHeight = 117;
    scene.setPlatform(&platform);
    SceneObject* o = scene.CreateObject("Cam");
    Camera* cam = o->AddComponent<Camera>();
    cam->fieldOfView = 60;
    const int w = platform.screenWidth, h = platform.screenHeight;
    struct Case {
        float pitch, roll;
        int lowest, highest;  // bounds on the first row
    } cases[] = {
        {70, 0, h, h},      // the race camera, looking down: no sky at all
        {35, 0, h / 2, h},  // the top edge is about level
        {0, 0, h / 3, h / 2 + 2},
        {0, 20, 0, h / 2},  // rolled: one corner rises earlier
        {-50, 0, 0, 0},     // looking up: the whole screen
    };
    for (const Case& c : cases) {
        o->transform().setEulerAngles({c.pitch, 0, c.roll});
        const Matrix4x4 inv = (cam->projectionMatrix() * cam->worldToCameraMatrix()).inverse();
        const int first = SkyBandFirstRow(inv, h);
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " roll " << c.roll << ": first row " << first);
        EXPECT_GE(first, c.lowest);
        EXPECT_LE(first, c.highest);
        for (int y = 0; y < first; ++y)
            for (int x = 0; x < w; ++x) {
                const float nx = (x + 0.5f) * 2 / w - 1, ny = (y + 0.5f) * 2 / h - 1;
                const Vector3 dir = (inv.MultiplyPoint({nx, ny, 1}) - inv.MultiplyPoint({nx, ny, -1})).normalized();
                ASSERT_LE(dir.y, kSkyGradientFromY) << "pixel " << x << ", " << y;
            }
    }
}
