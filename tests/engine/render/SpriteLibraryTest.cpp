#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/ImageFile.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Image.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// Sprites decode without a window, when first asked for: size and pixels of a PNG under the
// content root, read once; a missing or corrupt file, or a path out of the root, is one
// error naming it, whether found by a check or a decode.
TEST(SpriteLibrary, DecodesHeadlessOnceAndReportsBadFilesOnce) {
    enginetest::TempDir dir;
    const std::uint8_t px[2 * 3 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                        9,   9, 9, 128, 1, 2,   3, 4,   5, 6, 7,   8};
    ASSERT_TRUE(engine::WritePng(dir.path() / "UI/Tiny.png", 3, 2, px));
    dir.Write("UI/Broken.png", "not a png");
    engine::Resources resources(dir.path());
    engine::Scene scene;
    scene.setResources(&resources);
    auto& lib = engine::SpriteLibrary::Of(scene);

    // Checking a sprite reads its header only: nothing is decoded until it is asked for.
    EXPECT_TRUE(lib.Check(scene, "UI/Tiny"));
    EXPECT_EQ(lib.loadedCount(), 0u);
    const engine::SpriteLibrary::Sprite* s = lib.Get(scene, "UI/Tiny");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 3);
    EXPECT_EQ(s->height, 2);
    EXPECT_EQ(s->rgba, std::vector<std::uint8_t>(std::begin(px), std::end(px)));
    EXPECT_EQ(lib.Get(scene, "UI/Tiny"), s);

    enginetest::LogCapture log;
    for (const char* bad : {"UI/Missing", "UI/Broken", "../Outside"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(lib.Check(scene, bad));
        EXPECT_EQ(lib.Get(scene, bad), nullptr);
        EXPECT_FALSE(lib.Check(scene, bad));
        EXPECT_EQ(log.Count("sprite \"" + std::string(bad) + "\": no readable PNG under the content root"), 1);
    }
    EXPECT_EQ(lib.loadedCount(), 1u);

    // An image reports its bad sprite where it is set, window or not.
    auto* img = scene.CreateObject("Icon")->AddComponent<engine::Image>();
    img->setSprite("UI/Nope");
    EXPECT_TRUE(log.Contains("sprite \"UI/Nope\""));
    EXPECT_EQ(lib.loadedCount(), 1u);
    scene.Shutdown();
}

}  // namespace
