#pragma once
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/input/GamepadButton.h"
#include "engine/math/Vector2.h"
#include "engine/platform/KeyCode.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class Scene;
class KeyboardBinding;
class InputDevices;

/// Gathers the devices at the start of each frame and feeds the UI: the mouse acts as
/// one finger, touch fingers as more (a joystick and a button at once), keys update the
/// platform's key state, WASD / arrows and the gamepad's left stick drive the joystick
/// marked `acceptsKeyboard`, and bound keys or gamepad buttons press their UI buttons.
/// Tests and scripted runs feed it through the Inject / Set calls; those take effect at
/// the start of the next frame, in the order they were made.
class InputSystem : public SceneSystem {
public:
    /// The scene's input system, created on first use (headless, fed by calls).
    static InputSystem& Of(Scene& scene);

    InputSystem();
    ~InputSystem() override;

    /// A pointer event in screen pixels (origin bottom left). Mouse id -1, fingers 0 and up.
    void InjectPointer(int pointerId, PointerPhase phase, Vector2 screenPosition);
    void SetKey(KeyCode key, bool held);
    bool GetKey(KeyCode key) const { return keys_[static_cast<std::size_t>(key)]; }
    /// Left stick, each axis -1..1 with y up.
    void SetGamepadStick(Vector2 v) { stickOverride_ = v; stickOverridden_ = true; }
    void SetGamepadButton(GamepadButton b, bool held);
    /// Taps the UI button on the active object with this name (or slash path): pointer-down
    /// now, up and click on the next frame. False when no such object exists.
    bool PressButton(Scene& scene, std::string_view objectName);

    /// WASD and arrows plus the gamepad stick, length at most 1.
    Vector2 moveVector() const { return move_; }

    /// Vibrates the game controller (strength 0..1), when one is connected.
    void Rumble(float strength, float seconds);
    float lastRumbleStrength() const { return lastRumble_; }

    /// Reads the window's events (keys, mouse, touch, controllers, window). Called by
    /// OnFrameBegin when the system runs with a window.
    void PollDevices(Scene& scene);
    bool usesDevices() const { return devices_ != nullptr; }
    /// On: the window's devices (from the window module; a warning when it is missing).
    void setUsesDevices(bool on);

    // Fed by the devices as their events arrive.
    /// Left stick position from a controller, each axis -1..1 with y up.
    void SetDeviceStick(Vector2 v) { stick_ = v; }
    /// Every key up (the window lost focus).
    void ReleaseKeys() { keys_.fill(false); }
    /// Stick centred and buttons up (the controller went away).
    void ReleaseGamepad();

    void Register(KeyboardBinding* b);
    void Unregister(KeyboardBinding* b);

    void OnFrameBegin(Scene& scene) override;
    void OnShutdown(Scene&) override;
    int order() const override { return -200; }

private:
    struct PointerEvent {
        int id;
        PointerPhase phase;
        Vector2 position;
    };
    void ApplyBindings(Scene& scene);

    static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
    static constexpr std::size_t kButtons = static_cast<std::size_t>(GamepadButton::Count);
    std::vector<PointerEvent> pointerQueue_;
    std::array<bool, kKeys> keys_{};
    std::array<bool, kKeys> keysApplied_{};
    std::array<bool, kButtons> buttons_{};
    Vector2 stick_;
    Vector2 stickOverride_;
    bool stickOverridden_ = false;
    Vector2 move_;
    std::vector<KeyboardBinding*> bindings_;
    std::vector<Ref<SceneObject>> pendingReleases_;
    std::vector<Ref<SceneObject>> releasesNow_;
    float lastRumble_ = 0;
    std::unique_ptr<InputDevices> devices_;
};

}  // namespace engine
