/*
 * Collects input as plain state and queues, then applies it to the platform and UI once per frame.
 * Devices and scripted calls write to the same key and button arrays and the same pointer queue,
 * while the two stick sources are kept apart. OnFrameBegin works in a fixed order: poll devices,
 * pass on key changes, release earlier taps, deliver queued pointers, then work out movement and
 * bound buttons. Bindings are held as raw pointers, so each must be unregistered before it is
 * destroyed.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/WindowModule.h"
#include "engine/input/InputDevices.h"
#include "engine/input/KeyboardBinding.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Joystick.h"

namespace engine {

namespace {

int g_bindingSerial = 0;

}  // namespace

InputSystem& InputSystem::Of(Scene& scene) {
    if (auto* s = scene.GetSystem<InputSystem>()) return *s;
    return scene.AddSystem<InputSystem>();
}

InputSystem::InputSystem() {
    pointerQueue_.reserve(64);
    bindings_.reserve(16);
    pendingReleases_.reserve(8);
    releasesNow_.reserve(8);
}

// Defined here because the unique_ptr needs the complete InputDevices type to delete it, and the
// header only declares it.
InputSystem::~InputSystem() = default;

void InputSystem::setUsesDevices(bool on) {
    if (!on) {
        devices_.reset();
        return;
    }
    // Turning devices on twice keeps the open ones.
    if (devices_) return;
    // The window's devices come from the window module, like the window itself.
    using OpenFn = InputDevices* (*)();
    std::string why;
    if (auto open = reinterpret_cast<OpenFn>(WindowModule::Entry("lumber_open_input_devices", why)))
        devices_.reset(open());
    else
        Log::Warning(why + "; only scripted input reaches the game");
}

void InputSystem::ReleaseGamepad() {
    stick_ = {};
    buttons_.fill(false);
}

void InputSystem::InjectPointer(int id, PointerPhase phase, Vector2 pos) { pointerQueue_.push_back({id, phase, pos}); }

void InputSystem::SetKey(KeyCode key, bool held) {
    // Count is one past the last key, so using it as an index would write outside the array.
    if (key == KeyCode::None || key == KeyCode::Count) return;
    keys_[static_cast<std::size_t>(key)] = held;
}

void InputSystem::SetGamepadButton(GamepadButton b, bool held) {
    if (b == GamepadButton::None || b == GamepadButton::Count) return;
    buttons_[static_cast<std::size_t>(b)] = held;
}

bool InputSystem::PressButton(Scene& scene, std::string_view name) {
    SceneObject* o = scene.Find(name);
    if (!o) {
        Log::Warning("press of unknown button \"" + std::string(name) + "\"");
        return false;
    }
    EventSystem::Of(scene).SimulatePress(*o, -90);
    // Held as a Ref and checked again before the release, since the object may be gone by then.
    pendingReleases_.emplace_back(o);
    return true;
}

void InputSystem::Rumble(float strength, float seconds) {
    // Records the strength as asked for, before clamping and even with no devices open.
    lastRumble_ = strength;
    if (devices_) devices_->Rumble(Mathf::Clamp01(strength), std::max(0.0f, seconds));
}

void InputSystem::Register(KeyboardBinding* b) {
    // A second registration keeps the existing pointer id, so a press in progress is still
    // released under the id it began with.
    if (std::find(bindings_.begin(), bindings_.end(), b) != bindings_.end()) return;
    // Ids run from -100 down to -1099, clear of the mouse (-1), fingers (0 and up) and
    // PressButton's taps (-90).
    b->pointerId_ = -100 - (g_bindingSerial++ % 1000);
    bindings_.push_back(b);
}

void InputSystem::Unregister(KeyboardBinding* b) {
    auto it = std::find(bindings_.begin(), bindings_.end(), b);
    if (it != bindings_.end()) bindings_.erase(it);
}

void InputSystem::PollDevices(Scene& scene) {
    if (devices_) devices_->Poll(scene, *this);
}

void InputSystem::OnFrameBegin(Scene& scene) {
    if (devices_) PollDevices(scene);

    // Keys reach the platform's held/pressed state.
    if (Platform* p = scene.platform())
        for (std::size_t i = 1; i < kKeys; ++i)
            if (keys_[i] != keysApplied_[i]) p->SetKey(static_cast<KeyCode>(i), keys_[i]);
    // Copied even when there is no platform, so only changes made after this frame count as new.
    keysApplied_ = keys_;

    // Last frame's taps are released before this frame's pointers.
    EventSystem& events = EventSystem::Of(scene);
    // Swapping first means a tap made by a release handler lands in the other list and waits for
    // the next pass, leaving the loop's vector untouched.
    releasesNow_.swap(pendingReleases_);
    pendingReleases_.clear();
    for (auto& r : releasesNow_)
        if (SceneObject* o = r.get()) events.SimulateRelease(*o, -90);
    releasesNow_.clear();

    for (std::size_t i = 0; i < pointerQueue_.size(); ++i) {
        // Taken by value and by index: a handler that injects another pointer event may reallocate
        // the queue. Such an event is still delivered in this loop.
        PointerEvent ev = pointerQueue_[i];
        events.ProcessPointer(scene, ev.id, ev.phase, ev.position);
    }
    pointerQueue_.clear();

    ApplyBindings(scene);
}

void InputSystem::ApplyBindings(Scene& scene) {
    auto key = [&](KeyCode k) { return keys_[static_cast<std::size_t>(k)]; };
    // Opposite keys cancel to 0, and a letter held with its matching arrow still counts as 1.
    Vector2 kb{(key(KeyCode::D) || key(KeyCode::RightArrow) ? 1.0f : 0.0f) -
                   (key(KeyCode::A) || key(KeyCode::LeftArrow) ? 1.0f : 0.0f),
               (key(KeyCode::W) || key(KeyCode::UpArrow) ? 1.0f : 0.0f) -
                   (key(KeyCode::S) || key(KeyCode::DownArrow) ? 1.0f : 0.0f)};
    // After the first SetGamepadStick call the controller's own stick is no longer used, even when
    // the value set is zero.
    Vector2 stick = stickOverridden_ ? stickOverride_ : stick_;
    if (stick.magnitude() < 0.15f) stick = {};  // stick drift
    // W and D together give (1, 1), which is cut to about (0.71, 0.71), so diagonals are no faster
    // than straight moves.
    move_ = Vector2::ClampMagnitude(kb + stick, 1.0f);
    EventSystem& events = EventSystem::Of(scene);
    for (Joystick* j : events.joysticks())
        if (j->acceptsKeyboard) j->SetExternalInput(move_);

    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        KeyboardBinding* b = bindings_[i];
        bool held = (b->key != KeyCode::None && key(b->key)) ||
                    (b->gamepadButton != GamepadButton::None && buttons_[static_cast<std::size_t>(b->gamepadButton)]);
        // Only changes send an event. Moving from the key to the gamepad button without a gap
        // keeps held true and the press unbroken.
        if (held == b->held_) continue;
        // Stored before the event goes out, so a handler that leads back here does not see the old
        // state and send it twice.
        b->held_ = held;
        if (held)
            events.SimulatePress(b->object(), b->pointerId_);
        else
            events.SimulateRelease(b->object(), b->pointerId_);
    }
}

void InputSystem::OnShutdown(Scene&) {
    bindings_.clear();
    pendingReleases_.clear();
    pointerQueue_.clear();
}

}  // namespace engine
