#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"
#include "game/core/BVBehaviour.h"

namespace engine {
class Button;
}

namespace game {

/// Turns press and release of the button on its object into two events (the jump acts
/// on press, not on click).
class ButtonEventHandler : public BVBehaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    engine::Action onPointerDown;
    engine::Action onPointerUp;
    /// The button on the same object, found on creation.
    engine::Ref<engine::Button> btn;

    void Awake() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
    }
};

}  // namespace game
