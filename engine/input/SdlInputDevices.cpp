// The SDL keyboard, mouse, touch, controller and window events, part of the window module.
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/platform/Platform.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Translates SDL key positions, not the characters they type, into engine keys. The three range
// checks copy an offset, so the matching KeyCode values must be consecutive: SDL_SCANCODE_C is 2
// past A and becomes KeyCode::A + 2.
KeyCode FromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        // SDL places 0 after 9, so it cannot share the offset used for 1 to 9.
        case SDL_SCANCODE_0: return KeyCode::Alpha0;
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
        // The Android back button arrives as this scancode and so acts as Escape.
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
        // Keys without a mapping still reach SetKey in Poll, as KeyCode::None.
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

// Drains the SDL event queue into an InputSystem, turning positions into screen pixels with y
// pointing up. It holds at most one open controller at a time, and remembers the left stick
// between events because SDL reports each axis separately.
class SdlInputDevices final : public InputDevices {
public:
    SdlInputDevices() {
        // A failure here only costs the controllers: the warning is logged, controller_ stays
        // null, and keyboard, mouse and touch events are still handled by Poll.
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            Log::Warning(std::string("game controllers unavailable: ") + SDL_GetError());
    }
    // Closing needs a live controller subsystem, so destroy this object before SDL is shut down.
    ~SdlInputDevices() override {
        if (controller_) SDL_GameControllerClose(controller_);
    }

    // Drives both motors equally and does nothing without a controller. Strength must lie in 0 to
    // 1 to fit the 16-bit range, where 0.5 becomes 32767; seconds must not be negative, and 0.25
    // becomes 250 ms.
    void Rumble(float strength, float seconds) override {
        if (!controller_) return;
        Uint16 s = static_cast<Uint16>(strength * 65535.0f);
        SDL_GameControllerRumble(controller_, s, s, static_cast<Uint32>(seconds * 1000.0f));
    }

    // Screen size and mouse ratios are read once before the loop, so a resize handled in the loop
    // affects pointer positions from the next call on. Platform and renderer may both be null; the
    // events that need them are then skipped.
    void Poll(Scene& scene, InputSystem& input) override {
        Platform* platform = scene.platform();
        Renderer* renderer = Renderer::Of(scene);
        Vector2 screen = platform ? Vector2{static_cast<float>(platform->screenWidth), static_cast<float>(platform->screenHeight)}
                                  : Vector2{540, 1168};
        // Mouse coordinates come in window points; the screen is in drawable pixels.
        float ratioX = 1, ratioY = 1;
        // Without a current GL window, or with a zero-sized one, the ratios stay 1 and nothing is
        // divided by zero.
        if (SDL_Window* w = SDL_GL_GetCurrentWindow()) {
            int ww, wh;
            SDL_GetWindowSize(w, &ww, &wh);
            if (ww > 0 && wh > 0) {
                ratioX = screen.x / static_cast<float>(ww);
                ratioY = screen.y / static_cast<float>(wh);
            }
        }
        // SDL counts y down from the top, the engine up from the bottom. With an 800x600 window on
        // a 1600x1200 screen both ratios are 2, so (100, 50) becomes (200, 1100).
        auto mouse = [&](int x, int y) { return Vector2{x * ratioX, screen.y - y * ratioY}; };
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    if (platform) platform->Quit();
                    break;
                case SDL_WINDOWEVENT:
                    // SDL can send both events for a single resize, so OnWindowResized may run
                    // twice for it.
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                        if (renderer) renderer->OnWindowResized();
                    } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                        // SDL may also queue SDL_QUIT when the last window closes, so Quit can be
                        // called more than once.
                        if (platform) platform->Quit();
                    } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        // Key-ups that happen while another window has the focus may not arrive
                        // here, so held keys are let go now.
                        input.ReleaseKeys();
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    bool down = e.type == SDL_KEYDOWN;
                    KeyCode k = FromScancode(e.key.keysym.scancode);
                    // Auto-repeat is filtered out, or holding F11 would keep flipping the display
                    // mode. Both shortcut keys still go on to SetKey below.
                    if (down && !e.key.repeat && renderer) {
                        if (k == KeyCode::F11) renderer->ToggleFullscreen();
                        if (k == KeyCode::F12) {
                            char name[64];
                            std::snprintf(name, sizeof name, "screenshot-%06ld.png", scene.time().frameCount());
                            // Frame 42 gives screenshot-000042.png, in the working directory when
                            // no folder is set.
                            std::filesystem::path folder = renderer->screenshotFolder.empty() ? "." : renderer->screenshotFolder;
                            renderer->RequestScreenshot(folder / name);
                        }
                    }
                    input.SetKey(k, down);
                    break;
                }
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    // SDL also makes mouse events out of touches. They are dropped because the
                    // finger cases below already deliver the same contact.
                    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                    // The mouse is pointer -1. Its moves are sent whether or not the button is
                    // down.
                    input.InjectPointer(-1, e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                                  mouse(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                    input.InjectPointer(-1, PointerPhase::Move, mouse(e.motion.x, e.motion.y));
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERUP:
                case SDL_FINGERMOTION: {
                    PointerPhase ph = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                      : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                               : PointerPhase::Move;
                    // Keeping the low 30 bits makes the id fit an int and never negative, so a
                    // finger cannot be taken for the mouse at -1 or for a binding's default id of
                    // -100.
                    int id = static_cast<int>(e.tfinger.fingerId & 0x3fffffff);
                    // Touch positions are fractions of the window, so no point-to-pixel ratio
                    // applies. On a 540x1168 screen (0.25, 0.25) becomes (135, 876).
                    input.InjectPointer(id, ph, {e.tfinger.x * screen.x, (1 - e.tfinger.y) * screen.y});
                    break;
                }
                case SDL_CONTROLLERDEVICEADDED:
                    // The first controller that opens is used, and further ones are ignored while
                    // it is held.
                    if (!controller_) {
                        controller_ = SDL_GameControllerOpen(e.cdevice.which);
                        if (controller_) Log::Info("game controller connected");
                    }
                    break;
                case SDL_CONTROLLERDEVICEREMOVED:
                    // For a removal `which` is an instance id, whereas for an addition it is a
                    // device index, so the open controller's instance id must be looked up to
                    // compare.
                    if (controller_ &&
                        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) ==
                            e.cdevice.which) {
                        SDL_GameControllerClose(controller_);
                        controller_ = nullptr;
                        // A removed controller sends no more button-ups, so its input is released
                        // explicitly.
                        input.ReleaseGamepad();
                    }
                    break;
                case SDL_CONTROLLERAXISMOTION: {
                    // The raw range is -32768 to 32767, so full negative travel comes out just
                    // beyond -1 and needs the clamp. SDL's y axis grows downwards; negating it
                    // makes up positive.
                    float v = e.caxis.value / 32767.0f;
                    if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = Mathf::Clamp(v, -1, 1);
                    if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = Mathf::Clamp(-v, -1, 1);
                    input.SetDeviceStick(stick_);
                    break;
                }
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP:
                    input.SetGamepadButton(FromControllerButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
                    break;
                default: break;
            }
        }
}

private:
    SDL_GameController* controller_ = nullptr;
    // Last known position of both axes; an event updates one of them and Poll sends the pair.
    Vector2 stick_;
};

}  // namespace

}  // namespace engine

/// The window module's input entry: the window's devices; the caller owns them.
extern "C" __attribute__((visibility("default"))) engine::InputDevices* lumber_open_input_devices() {
    // The entry point has C linkage and default visibility so that it can be found by its plain
    // name in a shared library.
    return new engine::SdlInputDevices();
}
