#pragma once
#include "engine/core/Component.h"
#include "engine/input/GamepadButton.h"
#include "engine/input/KeyNames.h"
#include "engine/platform/KeyCode.h"

namespace engine {

/// Lets a key and/or a gamepad button press the UI element on this object: holding it
/// sends pointer-down, releasing it pointer-up and a click, as a finger would.
///
/// Content: { "type": "KeyboardBinding", "key": "Space", "gamepadButton": "A" }
class KeyboardBinding : public Component {
public:
    KeyCode key = KeyCode::None;
    GamepadButton gamepadButton = GamepadButton::None;

    template <class R>
    static void Reflect(R& r) {
        r.Field("key", &KeyboardBinding::key).Field("gamepadButton", &KeyboardBinding::gamepadButton);
    }

    bool isHeld() const { return held_; }
    /// Pointer id used for this binding's presses.
    int pointerId() const { return pointerId_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class InputSystem;
    bool held_ = false;
    int pointerId_ = -100;
};

}  // namespace engine
