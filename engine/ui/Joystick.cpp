/*
 * Turns pointer events into a stick deflection. A press claims one pointer, and drags from that
 * pointer go through Track(), which stores the raw offset in input_ and moves the handle; release
 * and disabling clear both. Direction() works out its answer on each call, so the dead zone and
 * length limit apply at read time and input_ stays unshaped.
 */
#include "engine/ui/Joystick.h"

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

LUMBER_COMPONENT(Joystick);

namespace {
// Lengths past the dead zone are not rescaled: with deadZone 0.2, a length of 0.3 stays 0.3.
// Longer input is cut to length 1, so (3, 4) becomes (0.6, 0.8).
Vector2 Shape(Vector2 v, float deadZone) {
    float m = v.magnitude();
    if (m <= deadZone || m < 1e-6f) return {};
    return m > 1 ? v / m : v;
}
}  // namespace

Vector2 Joystick::Direction() const {
    if (!isActiveAndEnabled()) return {};
    if (held_) return Shape(input_, deadZone);
    if (acceptsKeyboard) return Shape(external_, deadZone);
    return {};
}

// The value is stored even while a finger holds the stick, but Direction() and the handle follow
// the finger until it lifts.
void Joystick::SetExternalInput(Vector2 v) {
    external_ = v;
    // The handle only shows where the input is; Direction() does not read it back.
    if (!held_ && !scene().nothingDraws()) PlaceHandle(Shape(v, deadZone));
}

void Joystick::Start() {
    if (RectTransform* b = background_.get()) {
        restPosition_ = b->anchoredPosition();
        restTaken_ = true;
    }
}

void Joystick::PlaceHandle(Vector2 v) {
    RectTransform* b = background_.get();
    RectTransform* h = handle_.get();
    if (!b || !h) return;
    Vector2 radius = b->rect().size() * 0.5f;
    h->setAnchoredPosition({v.x * radius.x * handleRange, v.y * radius.y * handleRange});
}

void Joystick::Track(const PointerEventData& e) {
    RectTransform* b = background_ ? background_.get() : GetComponent<RectTransform>();
    if (!b) return;
    Canvas* c = object().GetComponentInParent<Canvas>();
    Vector2 local;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(*b, e.position, c ? c->eventCamera() : nullptr, local)) return;
    Rect r = b->rect();
    Vector2 radius = r.size() * 0.5f;
    // A zero or negative range would divide by zero or flip the axes, so 1 replaces it.
    float range = handleRange > 0 ? handleRange : 1;
    if (radius.x <= 0 || radius.y <= 0) return;
    Vector2 centre = r.center();
    // Measured from the rectangle's centre, not its pivot. With radius 100 and range 0.5, a finger
    // 75 to the right gives 1.5, which Shape() later cuts to 1.
    input_ = {(local.x - centre.x) / (radius.x * range), (local.y - centre.y) / (radius.y * range)};
    PlaceHandle(Shape(input_, deadZone));
}

void Joystick::OnPointerDown(PointerEventData& e) {
    if (held_) return;  // one finger at a time
    held_ = true;
    pointerId_ = e.pointerId;
    if (mode == JoystickMode::Floating)
        if (RectTransform* b = background_.get()) {
            // Covers a press that arrives before Start(); the rest position must be read before
            // the base moves.
            if (!restTaken_) {
                restPosition_ = b->anchoredPosition();
                restTaken_ = true;
            }
            if (RectTransform* parent = b->parentRectTransform()) {
                Canvas* c = object().GetComponentInParent<Canvas>();
                Vector2 local;
                if (RectTransform::ScreenPointToLocalPointInRectangle(*parent, e.position, c ? c->eventCamera() : nullptr,
                                                                      local)) {
                    Vector3 lp = b->transform().localPosition();
                    b->transform().setLocalPosition({local.x, local.y, lp.z});
                }
            }
        }
    // Comes after the move, so the deflection is measured from the base's new place.
    Track(e);
}

void Joystick::OnDrag(PointerEventData& e) {
    if (held_ && e.pointerId == pointerId_) Track(e);
}

void Joystick::OnPointerUp(PointerEventData& e) {
    if (held_ && e.pointerId == pointerId_) Release();
}

// Runs on disable too, so a stick switched off during a drag does not come back held.
void Joystick::Release() {
    held_ = false;
    input_ = {};
    PlaceHandle({});
    if (mode == JoystickMode::Floating && restTaken_)
        if (RectTransform* b = background_.get()) b->setAnchoredPosition(restPosition_);
}

void Joystick::OnEnable() { EventSystem::Of(scene()).Register(this); }

void Joystick::OnDisable() {
    EventSystem::Of(scene()).Unregister(this);
    Release();
    external_ = {};
}

RectTransform* Joystick::background() const { return background_.get(); }
void Joystick::setBackground(RectTransform* r) { background_ = r; }
RectTransform* Joystick::handle() const { return handle_.get(); }
void Joystick::setHandle(RectTransform* r) { handle_ = r; }

}  // namespace engine
