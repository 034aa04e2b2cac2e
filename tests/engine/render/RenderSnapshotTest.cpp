#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/Platform.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

using namespace engine;

// Draws a tiny scene in a real window (Xvfb in CI) and looks at the pixels.
TEST(RenderSnapshot, RedCubeAppearsWhereTheCameraProjectsIt) {
    Scene scene;
    Platform platform;
    scene.setPlatform(&platform);
    WindowOptions opt;
    opt.visible = false;
    opt.vsync = false;
    Renderer& renderer = InstallRenderer(scene, platform, opt, true);
    if (!renderer.hasDisplay()) GTEST_SKIP() << "no display (run under xvfb-run -a)";

    SceneObject* camObj = scene.CreateObject("Camera");
    camObj->transform().setPosition({0, 6, -9});
    camObj->transform().LookAt(Vector3{0, 0, 0});
    Camera* cam = camObj->AddComponent<Camera>();

    SceneObject* ground = scene.CreateObject("Ground");
    auto* g = ground->AddComponent<MeshRenderer>();
    g->mesh = MeshKind::Plane;
    g->size = {30, 1, 30};
    g->setColor(Color::FromHex(0x8BD47A));

    SceneObject* cube = scene.CreateObject("Cube");
    cube->transform().setPosition({1.5f, 0.75f, 0.5f});
    auto* r = cube->AddComponent<MeshRenderer>();
    r->size = {1.5f, 1.5f, 1.5f};
    r->setColor(Color::FromHex(0xE8413C));

    scene.RunFrames(2);
    std::filesystem::path file = std::filesystem::path(LUMBER_BINARY_DIR) / "render-snapshot.png";
    ASSERT_TRUE(renderer.SaveScreenshot(file));
    EXPECT_LE(renderer.stats().drawCalls, 10);

    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    ASSERT_TRUE(ReadImage(file, w, h, px));
    ASSERT_EQ(w, platform.screenWidth);
    ASSERT_EQ(h, platform.screenHeight);
    auto at = [&](int x, int y) {  // y up from the bottom, like screen points
        const std::uint8_t* p = &px[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4];
        return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
    };

    // Not blank: the picture holds clearly different colours.
    float minSum = 3, maxSum = 0;
    for (int y = 0; y < h; y += 37)
        for (int x = 0; x < w; x += 23) {
            Color c = at(x, y);
            minSum = std::fmin(minSum, c.r + c.g + c.b);
            maxSum = std::fmax(maxSum, c.r + c.g + c.b);
        }
    EXPECT_GT(maxSum - minSum, 0.5f);

    Vector3 s = cam->WorldToScreenPoint(cube->transform().position());
    Color c = at(static_cast<int>(s.x), static_cast<int>(s.y));
    EXPECT_GT(c.r, 0.45f);
    EXPECT_LT(c.g, c.r * 0.6f);
    EXPECT_LT(c.b, c.r * 0.6f);
    // The sky is above the horizon, bluish.
    Color sky = at(w / 2, h - 5);
    EXPECT_GT(sky.b, sky.r);
    scene.Shutdown();
}
