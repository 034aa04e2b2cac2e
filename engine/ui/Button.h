#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class Graphic;

/// A pressable element. Pointer down/up events fire on press and release; a click fires
/// on release over the same button, only while it is interactable. Its target graphic
/// (the Graphic on the same object by default) is tinted by the button's state.
class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
public:
    Action onClick;
    Action onPointerDown;
    Action onPointerUp;

    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    template <class R>
    static void Reflect(R& r) {
        r.Field("interactable", &Button::interactable_)
            .Field("normalColor", &Button::normalColor)
            .Field("highlightedColor", &Button::highlightedColor)
            .Field("pressedColor", &Button::pressedColor)
            .Field("disabledColor", &Button::disabledColor)
            .Field("targetGraphic", &Button::targetGraphic_);
    }

    bool interactable() const { return interactable_; }
    void setInteractable(bool b);
    bool isPressed() const { return pressed_; }
    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* g);

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    void OnEnable() override { RefreshTint(); }
    void OnDisable() override;

private:
    void RefreshTint();
    bool interactable_ = true;
    bool pressed_ = false;
    bool hovered_ = false;
    Ref<Graphic> targetGraphic_;
};

}  // namespace engine
