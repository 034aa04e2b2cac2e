/*
 * Drives an on-screen joystick with pointers, keys, a gamepad stick and a directly set value, and
 * checks the direction it reports. Directions are fractions of the range, which is 200 layout
 * units; the fixture converts that to pixels for the injected pointers. Injected input takes
 * effect with the next RunFrames, while deactivation and external input have to show without a
 * frame.
 */
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiFixture.h"

using namespace engine;

namespace {
struct JoystickFixture : ::testing::Test {
    uitest::UiScene ui;
    Joystick* stick = nullptr;
    Image* area = nullptr;
    float radiusPx = 0;
    void SetUp() override {
        area = ui.Box("Joystick", nullptr, {0.5f, 0.2f}, {0, 0}, {400, 400});
        Image* knob = ui.Box("Handle", &area->transform(), {0.5f, 0.5f}, {0, 0}, {150, 150});
        // The knob lies over the middle of the area, where the tests press. With raycasts off the
        // press lands on the area, which carries the joystick.
        knob->raycastTarget = false;
        stick = area->object().AddComponent<Joystick>();
        stick->setBackground(area->rectTransform());
        stick->setHandle(knob->rectTransform());
        ui.canvas->UpdateLayout();
        // Half the width of the area in pixels, about 86.5 at a scale of 540 / 1248. The scale has
        // to be current, so this comes after UpdateLayout.
        radiusPx = 200 * ui.canvas->scaleFactor();
    }
    Vector2 Centre() {
        Vector3 p = area->transform().position();
        return {p.x, p.y};
    }
};

TEST_F(JoystickFixture, DragDirectionAndRelease) {
    InputSystem& in = InputSystem::Of(ui.scene);
    in.InjectPointer(0, PointerPhase::Down, Centre());
    in.InjectPointer(0, PointerPhase::Move, Centre() + Vector2{radiusPx * 0.5f, 0});
    ui.scene.RunFrames(1);
    EXPECT_NEAR(stick->Direction().x, 0.5f, 1e-3f);
    EXPECT_NEAR(stick->Vertical(), 0, 1e-3f);
    // The pointer is still held from the first frame, so a move alone is enough.
    in.InjectPointer(0, PointerPhase::Move, Centre() + Vector2{0, radiusPx * 3});
    ui.scene.RunFrames(1);
    EXPECT_NEAR(stick->Direction().magnitude(), 1, 1e-4f);  // beyond the range: unit length
    EXPECT_NEAR(stick->Vertical(), 1, 1e-4f);
    in.InjectPointer(0, PointerPhase::Up, Centre());
    ui.scene.RunFrames(1);
    EXPECT_EQ(stick->Direction(), Vector2::zero());
}

TEST_F(JoystickFixture, DeadZoneAndDeactivationReadZero) {
    stick->deadZone = 0.2f;
    InputSystem& in = InputSystem::Of(ui.scene);
    // A tenth of the radius is inside the dead zone and reads zero. The later 0.8 reads as 0.8 in
    // full: the zone cuts off small values and does not rescale the rest, which would give 0.75.
    in.InjectPointer(0, PointerPhase::Down, Centre() + Vector2{radiusPx * 0.1f, 0});
    ui.scene.RunFrames(1);
    EXPECT_EQ(stick->Direction(), Vector2::zero());
    in.InjectPointer(0, PointerPhase::Move, Centre() + Vector2{-radiusPx * 0.8f, 0});
    ui.scene.RunFrames(1);
    EXPECT_NEAR(stick->Horizontal(), -0.8f, 1e-3f);
    // The pointer is not lifted in this test, so deactivation alone has to end the hold; otherwise
    // the old deflection would return on reactivation.
    stick->object().SetActive(false);
    EXPECT_EQ(stick->Direction(), Vector2::zero());
    stick->object().SetActive(true);
    EXPECT_FALSE(stick->isHeld());  // deactivating released the handle
    EXPECT_EQ(stick->Direction(), Vector2::zero());
}

TEST_F(JoystickFixture, KeyboardAndGamepadDriveTheMarkedJoystick) {
    InputSystem& in = InputSystem::Of(ui.scene);
    in.SetKey(KeyCode::W, true);
    ui.scene.RunFrames(1);
    EXPECT_EQ(stick->Direction(), Vector2::zero());  // not marked yet
    stick->acceptsKeyboard = true;
    struct Case {
        KeyCode a, b;
        Vector2 expected;
    };
    // Two keys together still give unit length: about 0.707 on each axis, where 1 on each would
    // make 1.41.
    const float d = std::sqrt(0.5f);
    const Case cases[] = {{KeyCode::W, KeyCode::None, {0, 1}},
                          {KeyCode::LeftArrow, KeyCode::None, {-1, 0}},
                          {KeyCode::S, KeyCode::D, {d, -d}}};
    for (const Case& c : cases) {
        // Keys stay down until they are set otherwise, and W is still held from the check above,
        // so each case begins by letting go of them all.
        for (KeyCode k : {KeyCode::W, KeyCode::A, KeyCode::S, KeyCode::D, KeyCode::LeftArrow}) in.SetKey(k, false);
        in.SetKey(c.a, true);
        in.SetKey(c.b, true);
        ui.scene.RunFrames(1);
        EXPECT_NEAR(stick->Direction().x, c.expected.x, 1e-4f);
        EXPECT_NEAR(stick->Direction().y, c.expected.y, 1e-4f);
    }
    // Lets go of the last case's keys, so that the reading comes from the gamepad alone.
    for (KeyCode k : {KeyCode::S, KeyCode::D}) in.SetKey(k, false);
    in.SetGamepadStick({0.6f, 0.3f});
    ui.scene.RunFrames(1);
    EXPECT_NEAR(stick->Horizontal(), 0.6f, 1e-4f);
    EXPECT_NEAR(stick->Vertical(), 0.3f, 1e-4f);
    in.SetGamepadStick({0.05f, 0.05f});  // inside the stick's drift zone
    ui.scene.RunFrames(1);
    EXPECT_EQ(stick->Direction(), Vector2::zero());
    in.SetGamepadStick({1, 0});
    ui.scene.RunFrames(1);
    // The stick stays pushed to the right, yet an inactive joystick has to read zero.
    stick->object().SetActive(false);
    EXPECT_EQ(stick->Direction(), Vector2::zero());
}

// An external deflection moves the handle in a drawn scene; when nothing draws the handle
// stays put and the direction reads the same.
TEST_F(JoystickFixture, ExternalInputPlacesTheHandleOnlyWhenDrawn) {
    RectTransform* handle = stick->handle();
    stick->acceptsKeyboard = true;
    for (bool nothingDraws : {false, true}) {
        SCOPED_TRACE(nothingDraws ? "nothing draws" : "drawn");
        ui.scene.setNothingDraws(nothingDraws);
        // The drawn pass leaves the handle moved, so without this reset the second pass would find
        // it above 1 although nothing had moved it.
        handle->setAnchoredPosition({0, 0});
        stick->SetExternalInput({0, 1});
        EXPECT_NEAR(stick->Vertical(), 1, 1e-4f);
        // One comparison serves both passes: the handle has to be up when drawn and must not be
        // when nothing draws.
        EXPECT_EQ(handle->anchoredPosition().y > 1, !nothingDraws);
    }
}

}  // namespace
