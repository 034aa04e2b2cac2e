#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class RectTransform;

/// A horizontal value picker between `minValue` and `maxValue`. Dragging over it sets the
/// value; the fill rectangle's right anchor and the handle's anchors follow the value.
class Slider : public Component, public IPointerDownHandler, public IDragHandler {
public:
    Event<float> onValueChanged;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;

    template <class R>
    static void Reflect(R& r) {
        r.Field("minValue", &Slider::minValue)
            .Field("maxValue", &Slider::maxValue)
            .Field("wholeNumbers", &Slider::wholeNumbers)
            .Field("interactable", &Slider::interactable)
            .Field("value", &Slider::value_)
            .Field("fillRect", &Slider::fillRect_)
            .Field("handleRect", &Slider::handleRect_);
    }

    float value() const { return value_; }
    /// Clamps (and rounds with whole numbers); notifies listeners when the value changes.
    void setValue(float v);
    void SetValueWithoutNotify(float v);
    /// Value as a fraction of the range.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    RectTransform* fillRect() const;
    void setFillRect(RectTransform* r);
    RectTransform* handleRect() const;
    void setHandleRect(RectTransform* r);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void Start() override { UpdateVisuals(); }

private:
    float Clean(float v) const;
    void UpdateVisuals();
    void FromPointer(const PointerEventData& e);

    float value_ = 0;
    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
};

}  // namespace engine
