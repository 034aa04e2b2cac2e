#include "engine/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/KeyboardBinding.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Joystick.h"

namespace engine {

namespace {

KeyCode FromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        case SDL_SCANCODE_0: return KeyCode::Alpha0;
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
        case SDL_SCANCODE_AC_BACK: return KeyCode::Escape;
        case SDL_SCANCODE_RETURN: return KeyCode::Return;
        case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
        case SDL_SCANCODE_TAB: return KeyCode::Tab;
        case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
        case SDL_SCANCODE_UP: return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
        default: return KeyCode::None;
    }
}

GamepadButton FromControllerButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return GamepadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return GamepadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return GamepadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::Y;
        case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
        default: return GamepadButton::None;
    }
}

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

InputSystem::~InputSystem() {
    if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
}

void InputSystem::setUsesDevices(bool on) {
    devices_ = on;
    if (on && !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            Log::Warning(std::string("game controllers unavailable: ") + SDL_GetError());
    }
}

void InputSystem::InjectPointer(int id, PointerPhase phase, Vector2 pos) { pointerQueue_.push_back({id, phase, pos}); }

void InputSystem::SetKey(KeyCode key, bool held) {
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
    pendingReleases_.emplace_back(o);
    return true;
}

void InputSystem::Rumble(float strength, float seconds) {
    lastRumble_ = strength;
    if (!controller_) return;
    Uint16 s = static_cast<Uint16>(Mathf::Clamp01(strength) * 65535.0f);
    SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller_), s, s,
                             static_cast<Uint32>(std::max(0.0f, seconds) * 1000.0f));
}

void InputSystem::Register(KeyboardBinding* b) {
    if (std::find(bindings_.begin(), bindings_.end(), b) != bindings_.end()) return;
    b->pointerId_ = -100 - (g_bindingSerial++ % 1000);
    bindings_.push_back(b);
}

void InputSystem::Unregister(KeyboardBinding* b) {
    auto it = std::find(bindings_.begin(), bindings_.end(), b);
    if (it != bindings_.end()) bindings_.erase(it);
}

void InputSystem::PollDevices(Scene& scene) {
    Platform* platform = scene.platform();
    Renderer* renderer = Renderer::Of(scene);
    Vector2 screen = platform ? Vector2{static_cast<float>(platform->screenWidth), static_cast<float>(platform->screenHeight)}
                              : Vector2{540, 1168};
    // Mouse coordinates come in window points; the screen is in drawable pixels.
    float ratioX = 1, ratioY = 1;
    if (SDL_Window* w = SDL_GL_GetCurrentWindow()) {
        int ww, wh;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0 && wh > 0) {
            ratioX = screen.x / static_cast<float>(ww);
            ratioY = screen.y / static_cast<float>(wh);
        }
    }
    auto mouse = [&](int x, int y) { return Vector2{x * ratioX, screen.y - y * ratioY}; };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                if (platform) platform->Quit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    if (renderer) renderer->OnWindowResized();
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    if (platform) platform->Quit();
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    keys_.fill(false);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                KeyCode k = FromScancode(e.key.keysym.scancode);
                if (down && !e.key.repeat && renderer) {
                    if (k == KeyCode::F11) renderer->ToggleFullscreen();
                    if (k == KeyCode::F12) {
                        char name[64];
                        std::snprintf(name, sizeof name, "screenshot-%06ld.png", scene.time().frameCount());
                        std::filesystem::path folder = renderer->screenshotFolder.empty() ? "." : renderer->screenshotFolder;
                        renderer->RequestScreenshot(folder / name);
                    }
                }
                SetKey(k, down);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                InjectPointer(-1, e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                              mouse(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                InjectPointer(-1, PointerPhase::Move, mouse(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                PointerPhase ph = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                  : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                           : PointerPhase::Move;
                int id = static_cast<int>(e.tfinger.fingerId & 0x3fffffff);
                InjectPointer(id, ph, {e.tfinger.x * screen.x, (1 - e.tfinger.y) * screen.y});
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                if (!controller_) {
                    controller_ = SDL_GameControllerOpen(e.cdevice.which);
                    if (controller_) Log::Info("game controller connected");
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (controller_ &&
                    SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(controller_))) ==
                        e.cdevice.which) {
                    SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
                    controller_ = nullptr;
                    stick_ = {};
                    buttons_.fill(false);
                }
                break;
            case SDL_CONTROLLERAXISMOTION: {
                float v = e.caxis.value / 32767.0f;
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = Mathf::Clamp(v, -1, 1);
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = Mathf::Clamp(-v, -1, 1);
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                SetGamepadButton(FromControllerButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            default: break;
        }
    }
}

void InputSystem::OnFrameBegin(Scene& scene) {
    if (devices_) PollDevices(scene);

    // Keys reach the platform's held/pressed state.
    if (Platform* p = scene.platform())
        for (std::size_t i = 1; i < kKeys; ++i)
            if (keys_[i] != keysApplied_[i]) p->SetKey(static_cast<KeyCode>(i), keys_[i]);
    keysApplied_ = keys_;

    // Last frame's taps are released before this frame's pointers.
    EventSystem& events = EventSystem::Of(scene);
    releasesNow_.swap(pendingReleases_);
    pendingReleases_.clear();
    for (auto& r : releasesNow_)
        if (SceneObject* o = r.get()) events.SimulateRelease(*o, -90);
    releasesNow_.clear();

    for (std::size_t i = 0; i < pointerQueue_.size(); ++i) {
        PointerEvent ev = pointerQueue_[i];
        events.ProcessPointer(scene, ev.id, ev.phase, ev.position);
    }
    pointerQueue_.clear();

    ApplyBindings(scene);
}

void InputSystem::ApplyBindings(Scene& scene) {
    auto key = [&](KeyCode k) { return keys_[static_cast<std::size_t>(k)]; };
    Vector2 kb{(key(KeyCode::D) || key(KeyCode::RightArrow) ? 1.0f : 0.0f) -
                   (key(KeyCode::A) || key(KeyCode::LeftArrow) ? 1.0f : 0.0f),
               (key(KeyCode::W) || key(KeyCode::UpArrow) ? 1.0f : 0.0f) -
                   (key(KeyCode::S) || key(KeyCode::DownArrow) ? 1.0f : 0.0f)};
    Vector2 stick = stickOverridden_ ? stickOverride_ : stick_;
    if (stick.magnitude() < 0.15f) stick = {};  // stick drift
    move_ = Vector2::ClampMagnitude(kb + stick, 1.0f);
    EventSystem& events = EventSystem::Of(scene);
    for (Joystick* j : events.joysticks())
        if (j->acceptsKeyboard) j->SetExternalInput(move_);

    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        KeyboardBinding* b = bindings_[i];
        bool held = (b->key != KeyCode::None && key(b->key)) ||
                    (b->gamepadButton != GamepadButton::None && buttons_[static_cast<std::size_t>(b->gamepadButton)]);
        if (held == b->held_) continue;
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
