#pragma once

namespace engine {

class Scene;
class InputSystem;

/// The window's input devices (keyboard, mouse, touch, game controller, window events),
/// polled by the input system at the start of each frame. The SDL implementation lives in
/// the window module; headless runs and tests have none and feed the input system directly.
class InputDevices {
public:
    virtual ~InputDevices() = default;
    /// Reads every pending event into `input` (and the scene's platform and renderer).
    virtual void Poll(Scene& scene, InputSystem& input) = 0;
    /// Vibrates the connected controller, if any (strength 0..1).
    virtual void Rumble(float strength, float seconds) = 0;
};

}  // namespace engine
