/*
 * Checks canvas scaling and rectangle placement against values worked out by hand. The tests build
 * a UiScene, change settings, elements or the screen size, and call UpdateLayout before they read
 * positions on screen. Layout units become pixels by multiplying with the canvas's scaleFactor.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/UiFixture.h"

using namespace engine;

// The reference is 1248 by 2688 units. A match of 0 scales by width alone and 1 by height alone;
// 0.5 takes the geometric mean, so 2000x1000 gives sqrt(1.603 * 0.372), about 0.772.
TEST(CanvasLayout, ScalesFromTheReferenceResolution) {
    struct Case {
        int w, h;
        float match, scale;
    };
    const Case cases[] = {
        {540, 1168, 0, 540.0f / 1248},
        {1080, 2336, 0, 1080.0f / 1248},
        {2000, 1000, 0.5f, std::sqrt((2000.0f / 1248) * (1000.0f / 2688))},
        {2000, 1000, 1, 1000.0f / 2688},
    };
    for (const Case& c : cases) {
        uitest::UiScene ui(c.w, c.h);
        ui.canvas->GetComponent<CanvasScaler>()->matchWidthOrHeight = c.match;
        ui.canvas->UpdateLayout();
        EXPECT_NEAR(ui.canvas->scaleFactor(), c.scale, 1e-5f) << c.w << "x" << c.h;
        Rect r = ui.canvas->GetComponent<RectTransform>()->rect();
        EXPECT_NEAR(r.width * c.scale, c.w, 1e-2f);
        EXPECT_NEAR(r.height * c.scale, c.h, 1e-2f);
    }
}

TEST(CanvasLayout, AnchorsPlaceElementsOnScreen) {
    uitest::UiScene ui;
    float s = ui.canvas->scaleFactor();
    // Bottom-right corner button, 200 units square, 50 units in from the edges.
    Image* img = ui.Box("Button", nullptr, {1, 0}, {-150, 150}, {200, 200});
    ui.canvas->UpdateLayout();
    Vector3 p = img->transform().position();
    // The anchor is the bottom-right corner and y grows upwards. At 540 / 1248 the 150 units are
    // about 64.9 pixels, which puts the centre near (475.1, 64.9).
    EXPECT_NEAR(p.x, 540 - 150 * s, 1e-2f);
    EXPECT_NEAR(p.y, 150 * s, 1e-2f);

    // A stretched child fills its parent minus its offsets, and follows a resize.
    SceneObject* bar = ui.scene.CreateObject("Bar", &ui.canvas->transform());
    auto* rt = bar->AddComponent<RectTransform>();
    rt->setAnchorMin({0, 1});
    rt->setAnchorMax({1, 1});
    rt->setPivot({0.5f, 1});
    rt->setSizeDelta({-40, 100});
    rt->setAnchoredPosition({0, -10});
    // Between stretched anchors the size delta is the difference from the parent's width. The -40
    // splits evenly about the centred pivot, 20 units on either side.
    EXPECT_NEAR(rt->rect().width, 1248 - 40, 1e-2f);
    EXPECT_NEAR(rt->offsetMin().x, 20, 1e-3f);
    EXPECT_NEAR(rt->offsetMax().x, -20, 1e-3f);
    ui.platform.screenWidth = 1080;
    ui.platform.screenHeight = 2336;
    ui.canvas->UpdateLayout();
    // The pivot lies on the top edge, so only the 10 units are scaled: 2336 - 8.65 is about
    // 2327.3.
    EXPECT_NEAR(bar->transform().position().y, 2336 - 10 * ui.canvas->scaleFactor(), 1e-2f);
    EXPECT_NEAR(rt->anchoredPosition().y, -10, 1e-4f);
}

TEST(CanvasLayout, ScreenPointToLocalPointRoundTrip) {
    uitest::UiScene ui;
    Image* parent = ui.Box("Panel", nullptr, {0.5f, 0.5f}, {100, -200}, {600, 400});
    Image* child = ui.Box("Icon", &parent->transform(), {0, 1}, {80, -60}, {100, 100});
    // Makes the conversion undo a scale as well as an offset.
    child->transform().setLocalScale({2, 2, 1});
    ui.canvas->UpdateLayout();
    const Vector2 locals[] = {{0, 0}, {30, -20}, {-50, 50}};
    for (Vector2 l : locals) {
        Vector3 screen = child->transform().TransformPoint({l.x, l.y, 0});
        Vector2 back;
        ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(*child->rectTransform(), {screen.x, screen.y},
                                                                      nullptr, back));
        EXPECT_NEAR(back.x, l.x, 1e-3f);
        EXPECT_NEAR(back.y, l.y, 1e-3f);
    }
    // Moving the transform (as a tween does) moves the anchored position with it.
    Vector3 lp = child->transform().localPosition();
    child->transform().setLocalPosition({lp.x + 25, lp.y, lp.z});
    // The anchored position was 80 and moves by the full 25: it is in the parent's units, so the
    // child's own scale of 2 plays no part.
    EXPECT_NEAR(child->rectTransform()->anchoredPosition().x, 105, 1e-3f);
}
