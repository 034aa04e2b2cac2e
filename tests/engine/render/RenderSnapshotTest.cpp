/*
 * Draws small scenes into hidden windows, saves each picture as a PNG and reads it back, so the
 * checks run on the pixels a player would see. The drawing tests share one path: install the
 * renderer, skip without a display, build the objects, run frames, take a screenshot, compare
 * colours. Order matters, because a change to a transform, colour or setting shows only in a frame
 * run after it and before the screenshot. Projected points count y from the bottom while picture
 * rows start at the top, so lookups by projected point flip y. The last test checks window fitting
 * with plain numbers and needs no display.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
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
    // A renderer comes back even without a display, so this has to be asked. The skip returns from
    // the test before anything is drawn or read.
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
    // The centre is at half the 1.5 height, so the cube stands on y = 0 instead of sinking into
    // the ground.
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
    // The projected point is used further down directly as a pixel position, which only works if
    // the picture and the platform's screen have the same size.
    ASSERT_EQ(w, platform.screenWidth);
    ASSERT_EQ(h, platform.screenHeight);
    auto at = [&](int x, int y) {  // y up from the bottom, like screen points
        // Four bytes per pixel, top row first: y = 0 reads row h - 1. There is no bounds check, so
        // callers must stay within w and h.
        const std::uint8_t* p = &px[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4];
        return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
    };

    // Not blank: the picture holds clearly different colours.
    float minSum = 3, maxSum = 0;
    // A coarse grid is enough to find contrast. The sum of three channels lies between 0 and 3, so
    // the starting values of 3 and 0 give way to the first samples.
    for (int y = 0; y < h; y += 37)
        for (int x = 0; x < w; x += 23) {
            Color c = at(x, y);
            minSum = std::fmin(minSum, c.r + c.g + c.b);
            maxSum = std::fmax(maxSum, c.r + c.g + c.b);
        }
    EXPECT_GT(maxSum - minSum, 0.5f);

    Vector3 s = cam->WorldToScreenPoint(cube->transform().position());
    Color c = at(static_cast<int>(s.x), static_cast<int>(s.y));
    // Lighting changes brightness more than hue, so green and blue are measured against red. The
    // authored colour has ratios of about 0.28 and 0.26, well under 0.6.
    EXPECT_GT(c.r, 0.45f);
    EXPECT_LT(c.g, c.r * 0.6f);
    EXPECT_LT(c.b, c.r * 0.6f);
    // The sky is above the horizon, bluish.
    Color sky = at(w / 2, h - 5);
    EXPECT_GT(sky.b, sky.r);
    // The platform is declared after the scene and is therefore destroyed first; shutting down
    // here happens while it still exists.
    scene.Shutdown();
}

namespace {
// A hidden w x h window drawing `scene`, with the scene's screen the same size.
Renderer& OpenHiddenWindow(Scene& scene, Platform& platform, int w, int h) {
    platform.screenWidth = w;
    platform.screenHeight = h;
    scene.setPlatform(&platform);
    WindowOptions opt;
    opt.width = w;
    opt.height = h;
    opt.visible = false;
    opt.vsync = false;
    return InstallRenderer(scene, platform, opt, true);
}

// Ground colours of the shipped maps (every "Ground" mesh), so a new ground is checked too.
std::vector<std::uint32_t> ShippedGroundColours() {
    std::vector<std::uint32_t> out;
    // A std::function rather than auto, because the lambda calls itself by name to descend into
    // children at any depth.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
        if (o.value("name", "") == "Ground" && o.contains("components"))
            for (const auto& c : o["components"])
                if (c.value("type", "") == "MeshRenderer" && c.contains("color")) {
                    // Skips the first character and reads the next six as hex digits, so
                    // "#8BD47AFF" gives 0x8BD47A and any alpha is dropped.
                    auto hex = static_cast<std::uint32_t>(std::stoul(c["color"].get<std::string>().substr(1, 6), nullptr, 16));
                    if (std::find(out.begin(), out.end(), hex) == out.end()) out.push_back(hex);
                }
        if (o.contains("children"))
            for (const auto& ch : o["children"]) walk(ch);
    };
    // Subfolders are not descended into, and each entry has to parse as JSON: the parser throws
    // otherwise, which fails the test.
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(LUMBER_CONTENT_DIR) / "Maps")) {
        std::ifstream in(e.path());
        walk(nlohmann::json::parse(in));
    }
    return out;
}
}  // namespace

// A sunlit ground seen face-on shows its authored colour; seen from the race camera's
// slant it only darkens a little and never clips a channel.
TEST(RenderSnapshot, SunlitGroundShowsItsAuthoredColour) {
    Scene scene;
    Platform platform;
    Renderer& renderer = OpenHiddenWindow(scene, platform, 64, 64);
    if (!renderer.hasDisplay()) GTEST_SKIP() << "no display (run under xvfb-run -a)";

    SceneObject* camObj = scene.CreateObject("Camera");
    camObj->AddComponent<Camera>();
    auto* g = scene.CreateObject("Ground")->AddComponent<MeshRenderer>();
    g->mesh = MeshKind::Plane;
    g->size = {40, 1, 40};
    const std::vector<std::uint32_t> grounds = ShippedGroundColours();
    // Without this, an empty list would let the loop below pass without checking a single colour.
    ASSERT_GE(grounds.size(), 3u);
    std::filesystem::path file = std::filesystem::path(LUMBER_BINARY_DIR) / "render-ground.png";
    for (std::uint32_t hex : grounds) {
        Color authored = Color::FromHex(hex);
        g->setColor(authored);
        for (float pitch : {90.0f, 50.0f}) {
            SCOPED_TRACE(testing::Message() << std::hex << hex << std::dec << " pitch " << pitch);
            camObj->transform().SetPositionAndRotation({0, 8, 0}, Quaternion::Euler(pitch, 0, 0));
            // The slanted view backs off 10 units from the origin along its own direction, so the
            // centre pixel still shows the origin, from a height of about 7.66. The rotation must
            // be set first, since forward() depends on it.
            if (pitch < 90) camObj->transform().setPosition(Vector3{0, 0, 0} - camObj->transform().forward() * 10);
            scene.RunFrames(1);
            ASSERT_TRUE(renderer.SaveScreenshot(file));
            int w = 0, h = 0;
            std::vector<std::uint8_t> px;
            ASSERT_TRUE(ReadImage(file, w, h, px));
            // The centre pixel; in a 64 x 64 picture that is row 32, column 32, byte 8320.
            const std::uint8_t* p = &px[(static_cast<std::size_t>(h / 2) * w + w / 2) * 4];
            const float want[3] = {authored.r * 255, authored.g * 255, authored.b * 255};
            for (int ch = 0; ch < 3; ++ch) {
                if (pitch == 90.0f) {
                    EXPECT_NEAR(p[ch], want[ch], 3.0f) << "channel " << ch;
                }
                EXPECT_LE(p[ch], want[ch] + 3.0f) << "channel " << ch;
                // For a channel authored at 139, face-on must give 136 to 142, while the slanted
                // view may fall to about 118 but not rise above 142.
                EXPECT_GE(p[ch], want[ch] * 0.85f) << "channel " << ch;
                if (want[ch] < 250) {
                    EXPECT_LT(p[ch], 255) << "channel " << ch;
                }
            }
        }
    }
    scene.Shutdown();
}

// Small meshes far from the eye get their fill and fog per vertex, large ones per pixel: where
// two such faces meet in one plane, the light must not step across the seam, near and in the fog.
TEST(RenderSnapshot, SmallAndLargeFacesInOnePlaneMeetWithoutASeam) {
    Scene scene;
    Platform platform;
    Renderer& renderer = OpenHiddenWindow(scene, platform, 256, 256);
    if (!renderer.hasDisplay()) GTEST_SKIP() << "no display (run under xvfb-run -a)";

    SceneObject* camObj = scene.CreateObject("Camera");
    Camera* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 40;
    cam->farClipPlane = 200;  // fog from 50 m
    auto box = [&](const char* name) {
        auto* r = scene.CreateObject(name)->AddComponent<MeshRenderer>();
        r->setColor(Color::FromHex(0xC9A46A));
        r->castShadows = false;
        return r;
    };
    MeshRenderer* small = box("Small");
    MeshRenderer* large = box("Large");
    struct Case {
        float distance, smallSize;
    };
    std::filesystem::path file = std::filesystem::path(LUMBER_BINARY_DIR) / "render-seam.png";
    // The first two distances end before the fog starts and the third lies well inside it. The
    // large box grows with distance: 20, 30 and 150 wide.
    for (Case c : {Case{12, 1.2f}, Case{30, 3}, Case{150, 5}}) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance);
        // Both tops at y = 0, meeting along x = 0; the small one at -x.
        const float a = c.smallSize, l = std::max(20.0f, c.distance);
        small->size = {a, a, a};
        // With a = 1.2 the small box spans x from -1.2 to 0 and the large one from 0 to 20. Both
        // centres lie half a height down, which puts the tops level.
        small->transform().setPosition({-a / 2, -a / 2, 0});
        large->size = {l, a, l};
        large->transform().setPosition({l / 2, -a / 2, 0});
        // Normalising before scaling makes the eye's distance exactly c.distance and keeps the
        // viewing angle the same in each case.
        const Vector3 eye = Vector3{0.3f, 0.55f, -0.8f}.normalized() * c.distance;
        camObj->transform().setPosition(eye);
        camObj->transform().LookAt(Vector3{0, 0, 0});
        scene.RunFrames(1);
        ASSERT_TRUE(renderer.SaveScreenshot(file));
        int w = 0, h = 0;
        std::vector<std::uint8_t> px;
        ASSERT_TRUE(ReadImage(file, w, h, px));
        auto at = [&](Vector3 world) {
            Vector3 s = cam->WorldToScreenPoint(world);
            const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
            // A failed EXPECT does not leave the lambda, so the clamping below keeps the returned
            // pointer inside the buffer even then.
            EXPECT_TRUE(x >= 0 && x < w && y >= 0 && y < h);
            return &px[(static_cast<std::size_t>(h - 1 - std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)) * 4];
        };
        // A quarter of the small box's width to either side puts each sample inside its own face,
        // clear of the blended edge: 0.3 units for the first case, 1.25 for the last.
        const std::uint8_t* left = at({-a * 0.25f, 0, 0});
        const std::uint8_t* right = at({a * 0.25f, 0, 0});
        for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(left[ch], right[ch], 3) << "channel " << ch;
    }
    scene.Shutdown();
}

// Screen tiles no shadow reaches skip the shadow lookup: the picture must be the same as with
// the lookup everywhere, with casters on the ground, over the water and standing up high.
TEST(RenderSnapshot, TilesWithoutShadowsLookTheSameWithoutTheLookup) {
    Scene scene;
    Platform platform;
    Renderer& renderer = OpenHiddenWindow(scene, platform, 270, 584);
    if (!renderer.hasDisplay()) GTEST_SKIP() << "no display (run under xvfb-run -a)";

    SceneObject* camObj = scene.CreateObject("Camera");
    camObj->transform().setPosition({0, 13, -13});
    camObj->transform().LookAt(Vector3{0, 0, 6});
    Camera* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 50;
    cam->farClipPlane = 200;
    auto part = [&](MeshKind kind, Vector3 pos, Vector3 size, std::uint32_t hex, bool transparent = false) {
        SceneObject* o = scene.CreateObject("Part");
        o->transform().setPosition(pos);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = kind;
        r->size = size;
        r->setColor(Color::FromHex(hex, transparent ? 0.9f : 1.0f));
        r->transparent = transparent;
        return r;
    };
    // Both islands reach from y = -1 to 0, so they rise from the water plane; the gap between them
    // runs from z = 7 to 55.
    part(MeshKind::Box, {0, -0.5f, 0}, {26, 1, 14}, 0x8FD16A);                       // near island
    part(MeshKind::Box, {0, -0.5f, 62}, {26, 1, 14}, 0xE8D49A);                      // far island
    part(MeshKind::Plane, {0, -1, 20}, {200, 1, 400}, 0x2F86D6, true)->castShadows = false;  // water
    // The planks start at the island's edge, z = 7, with gaps of 0.1 between them and their tops
    // level with the island at y = 0.
    for (int i = 0; i < 3; ++i) part(MeshKind::Box, {4, -0.1f, 7.5f + 1.1f * i}, {3, 0.2f, 1}, 0xC9A46A);  // planks laid over it
    MeshRenderer* lane = part(MeshKind::Box, {-4, -0.45f, 20}, {3, 0.1f, 26}, 0xE84A4A, true);
    lane->castShadows = false;
    lane->receiveShadows = false;
    for (int i = 0; i < 6; ++i) {
        part(MeshKind::Box, {-8.0f + 3 * i, 0.1f, -3.0f + (i % 3)}, {0.9f, 0.2f, 0.5f}, 0xE84848);  // planks
        part(MeshKind::Capsule, {-7.0f + 3 * i, 0.6f, 2.0f}, {0.6f, 1.2f, 0.6f}, 0x3F7FE0);          // racers
    }
    part(MeshKind::Cone, {-9, 2, 60}, {2.5f, 4, 2.5f}, 0x2E8B57);       // a tree far off
    part(MeshKind::Sphere, {5, 0.4f, 58}, {0.8f, 0.8f, 0.8f}, 0x303030);  // a bomb on the far island
    part(MeshKind::Capsule, {-4, 4, 11}, {0.6f, 1.2f, 0.6f}, 0xF2C53D);  // high up: its shadow falls rows below it

    std::filesystem::path dir = std::filesystem::path(LUMBER_BINARY_DIR);
    std::vector<std::uint8_t> pictures[2];
    // The first round is the reference with the lookup everywhere. Nothing in the scene moves
    // between rounds, so the setting is the one intended difference.
    for (int cut = 0; cut < 2; ++cut) {
        renderer.settings().cutShadowTiles = cut == 1;
        scene.RunFrames(1);
        if (cut == 1) {
            // Zero rows would mean that no shadow was found in view, and the comparison would say
            // nothing about shadows.
            EXPECT_GT(renderer.stats().shadowRows, 0);
            EXPECT_LT(renderer.stats().shadowRows, 16);  // or the test shows nothing
        }
        std::filesystem::path file = dir / (cut ? "render-tiles-cut.png" : "render-tiles-full.png");
        ASSERT_TRUE(renderer.SaveScreenshot(file));
        int w = 0, h = 0;
        ASSERT_TRUE(ReadImage(file, w, h, pictures[cut]));
    }
    // The loop below indexes both pictures with one counter, so unequal sizes must stop the test
    // here.
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    // Counts bytes, not pixels. A difference of one level passes as rounding: 120 against 121 is
    // fine, 120 against 122 counts.
    int off = 0;
    for (std::size_t i = 0; i < pictures[0].size(); ++i)
        if (std::abs(pictures[0][i] - pictures[1][i]) > 1) ++off;
    EXPECT_EQ(off, 0);
    scene.Shutdown();
}

TEST(WindowSize, PortraitWindowShrinksToFitTheDisplay) {
    struct Case {
        int displayW, displayH, wantW, wantH;
    };
    // Where 1168 is too tall, the wanted height is nine tenths of the display's: 972 of 1080, 648
    // of 720. The width keeps the proportion and is cut to whole pixels: 540 * 972 / 1168 = 449.4
    // gives 449. At 1440 the limit of 1296 leaves the window as it is, and so does a display size
    // of 0 x 0.
    for (Case c : {Case{1920, 1080, 449, 972}, Case{1280, 720, 299, 648}, Case{2560, 1440, 540, 1168}, Case{0, 0, 540, 1168}}) {
        // The call changes both values in place, so each case starts again from the full size.
        int w = 540, h = 1168;
        FitWindowToDisplay(w, h, c.displayW, c.displayH);
        EXPECT_EQ(w, c.wantW) << c.displayW << " x " << c.displayH;
        EXPECT_EQ(h, c.wantH) << c.displayW << " x " << c.displayH;
        // With a display height of 0 there is no limit to hold, so h is compared with itself.
        EXPECT_LE(h, c.displayH > 0 ? c.displayH : h);
    }
}
