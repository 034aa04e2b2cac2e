#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class RectTransform;

enum class JoystickMode {
    /// The base stays where it was laid out.
    Fixed,
    /// The base jumps under the finger on press and goes back on release.
    Floating,
};

/// On-screen thumb stick: a background circle with a handle dragged inside it.
/// Direction() has x to the right and y up, length at most 1: (0, 0) inside the dead
/// zone, when released and whenever the object is inactive. The joystick marked
/// `acceptsKeyboard` is also driven by the keyboard and the gamepad's left stick.
class Joystick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    JoystickMode mode = JoystickMode::Fixed;
    /// Handle travel, as a fraction of the background's radius, for a full deflection.
    float handleRange = 1;
    /// Deflections shorter than this (0..1) read as none.
    float deadZone = 0;
    bool acceptsKeyboard = false;

    template <class R>
    static void Reflect(R& r) {
        r.Field("mode", &Joystick::mode)
            .Field("handleRange", &Joystick::handleRange)
            .Field("deadZone", &Joystick::deadZone)
            .Field("acceptsKeyboard", &Joystick::acceptsKeyboard)
            .Field("background", &Joystick::background_)
            .Field("handle", &Joystick::handle_);
    }

    Vector2 Direction() const;
    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    /// A finger holds the handle.
    bool isHeld() const { return held_; }

    RectTransform* background() const;
    void setBackground(RectTransform* r);
    RectTransform* handle() const;
    void setHandle(RectTransform* r);

    /// Keyboard or gamepad deflection for this frame (the input system sets it).
    void SetExternalInput(Vector2 v);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Track(const PointerEventData& e);
    void Release();
    void PlaceHandle(Vector2 v);

    Ref<RectTransform> background_;
    Ref<RectTransform> handle_;
    Vector2 input_;
    Vector2 external_;
    Vector2 restPosition_;
    bool restTaken_ = false;
    bool held_ = false;
    int pointerId_ = 0;
};

}  // namespace engine

LUMBER_ENUM_NAMES(engine::JoystickMode, {engine::JoystickMode::Fixed, "Fixed"},
                  {engine::JoystickMode::Floating, "Floating"});
