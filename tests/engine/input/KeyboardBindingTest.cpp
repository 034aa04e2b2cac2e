/*
 * Sets keys and gamepad buttons on the InputSystem and checks that a KeyboardBinding turns them
 * into pointer-down, pointer-up and click events on the Button of the same object. A change of
 * input shows in the counters after the scene has run a frame, and the counters are never reset,
 * so each expected number includes the earlier presses.
 */
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/input/KeyboardBinding.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiFixture.h"

using namespace engine;

TEST(KeyboardBinding, KeysAndGamepadButtonsPressBoundButtons) {
    uitest::UiScene ui;
    Image* img = ui.Box("Jump", nullptr, {0.8f, 0.2f}, {0, 0}, {200, 200});
    auto* button = img->object().AddComponent<Button>();
    auto* binding = img->object().AddComponent<KeyboardBinding>();
    binding->key = KeyCode::Space;
    binding->gamepadButton = GamepadButton::A;
    int downs = 0, ups = 0, clicks = 0;
    button->onPointerDown.Add([&] { ++downs; });
    button->onPointerUp.Add([&] { ++ups; });
    button->onClick.Add([&] { ++clicks; });

    InputSystem& in = InputSystem::Of(ui.scene);
    in.SetKey(KeyCode::Space, true);
    ui.scene.RunFrames(1);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(ui.platform.GetKey(KeyCode::Space));
    EXPECT_TRUE(ui.platform.GetKeyDown(KeyCode::Space));
    ui.scene.RunFrames(3);
    EXPECT_EQ(downs, 1);  // held, not repeated
    in.SetKey(KeyCode::Space, false);
    ui.scene.RunFrames(1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(clicks, 1);

    // Press and release are a frame apart, so each is seen by a frame of its own; together they
    // add one down and one click.
    in.SetGamepadButton(GamepadButton::A, true);
    ui.scene.RunFrames(1);
    in.SetGamepadButton(GamepadButton::A, false);
    ui.scene.RunFrames(1);
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(clicks, 2);

    // A named press (scripts) taps it: down now, up and click next frame.
    EXPECT_TRUE(in.PressButton(ui.scene, "Jump"));
    EXPECT_EQ(downs, 3);
    ui.scene.RunFrames(1);
    EXPECT_EQ(clicks, 3);
}
