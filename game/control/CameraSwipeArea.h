#pragma once
#include "engine/ui/EventInterfaces.h"
#include "game/core/BVBehaviour.h"

namespace game {

/// A screen area that reports whether a finger is down on it (the target lock reads it).
class CameraSwipeArea : public BVBehaviour,
                        public engine::IPointerDownHandler,
                        public engine::IDragHandler,
                        public engine::IPointerUpHandler {
public:
    /// True from a press on the area until the following release.
    bool isInputHeld = false;

    void Start() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
    }
};

}  // namespace game
