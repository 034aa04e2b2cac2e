/*
 * Turns pointer events into button callbacks and a tint that follows the interactable, pressed and
 * hovered flags. The handlers that change a flag call RefreshTint before they invoke a callback,
 * so listeners already see the new state.
 */
#include "engine/ui/Button.h"

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Graphic.h"

namespace engine {

LUMBER_COMPONENT(Button);

Graphic* Button::targetGraphic() const {
    if (Graphic* g = targetGraphic_.get()) return g;
    return GetComponent<Graphic>();
}

void Button::setInteractable(bool b) {
    // Callers set it every frame; the tint already shows an unchanged state (OnEnable and
    // every change refresh it). A button that is not interactable is never pressed.
    if (b == interactable_) return;
    interactable_ = b;
    if (!b) pressed_ = false;
    RefreshTint();
}

void Button::RefreshTint() {
    Graphic* g = targetGraphic();
    if (!g) return;
    // First match wins: a hovered button that is held down shows pressedColor, and a disabled one
    // shows disabledColor whatever the pointer does.
    Color c = !interactable_ ? disabledColor : pressed_ ? pressedColor : hovered_ ? highlightedColor : normalColor;
    g->setTint(c);
}

void Button::OnPointerDown(PointerEventData&) {
    if (!interactable_) return;
    pressed_ = true;
    RefreshTint();
    onPointerDown.Invoke();
}

void Button::OnPointerUp(PointerEventData&) {
    // Read before it is cleared: a release whose press was refused, or was dropped by
    // setInteractable(false), must not fire onPointerUp.
    bool was = pressed_;
    pressed_ = false;
    RefreshTint();
    if (was) onPointerUp.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    if (!interactable_ || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

void Button::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    RefreshTint();
}

void Button::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    RefreshTint();
}

void Button::OnDisable() {
    pressed_ = hovered_ = false;
    RefreshTint();
}

void Button::setTargetGraphic(Graphic* g) {
    targetGraphic_ = g;
    RefreshTint();
}

}  // namespace engine
