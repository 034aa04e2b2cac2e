/*
 * Keeps a number inside a range and shows it through the anchors of a fill and a handle. Presses
 * and drags become a fraction of the track's width and go through setNormalizedValue() to
 * setValue(), so pointer input gets the same clamping, rounding and change check as a call from
 * code.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

LUMBER_COMPONENT(Slider);

float Slider::Clean(float v) const {
    // Sorting the limits lets a reversed range, such as 10 to 0, clamp correctly.
    float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clean(v);
    UpdateVisuals();
}

void Slider::setValue(float v) {
    float n = Clean(v);
    // Dragging on past an end therefore does not notify again. The value is stored before the
    // event, so listeners reading value() see the new one.
    if (n == value_) return;
    value_ = n;
    UpdateVisuals();
    onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    return maxValue == minValue ? 0 : Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::setNormalizedValue(float t) { setValue(Mathf::Lerp(minValue, maxValue, t)); }

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    if (RectTransform* f = fillRect_.get()) {
        f->setAnchorMin({0, f->anchorMin().y});
        f->setAnchorMax({t, f->anchorMax().y});
    }
    if (RectTransform* h = handleRect_.get()) {
        h->setAnchorMin({t, h->anchorMin().y});
        h->setAnchorMax({t, h->anchorMax().y});
    }
}

void Slider::FromPointer(const PointerEventData& e) {
    if (!interactable) return;
    // The fill's anchors are fractions of its parent, so the pointer is measured against that same
    // rectangle.
    RectTransform* area = fillRect_ ? fillRect_->parentRectTransform() : GetComponent<RectTransform>();
    if (!area) return;
    Canvas* c = object().GetComponentInParent<Canvas>();
    Vector2 local;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(*area, e.position, c ? c->eventCamera() : nullptr, local))
        return;
    Rect r = area->rect();
    if (r.width <= 0) return;
    // r.x is the left edge relative to the pivot: local.x 25 in a rectangle 200 wide starting at
    // -50 gives 0.375.
    setNormalizedValue((local.x - r.x) / r.width);
}

void Slider::OnPointerDown(PointerEventData& e) { FromPointer(e); }
void Slider::OnDrag(PointerEventData& e) { FromPointer(e); }

RectTransform* Slider::fillRect() const { return fillRect_.get(); }
void Slider::setFillRect(RectTransform* r) {
    fillRect_ = r;
    UpdateVisuals();
}
RectTransform* Slider::handleRect() const { return handleRect_.get(); }
void Slider::setHandleRect(RectTransform* r) {
    handleRect_ = r;
    UpdateVisuals();
}

}  // namespace engine
