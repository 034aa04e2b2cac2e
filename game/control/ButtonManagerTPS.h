#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/core/BVBehaviour.h"

namespace engine {
class Button;
}

namespace game {

class ButtonEventHandler;

/// Owner of the action buttons: jump (on press) and interact go to the user's racer.
/// The first instance is kept.
class ButtonManagerTPS : public BVBehaviour {
public:
    static ButtonManagerTPS* Instance();

    /// The lock button (shown and listened to by the target lock).
    engine::Ref<engine::Button> bLock;
    engine::Ref<ButtonEventHandler> bJump;
    /// Shown instead of the jump button near an interactable object.
    engine::Ref<engine::Button> bInterract;

    /// True shows the interact button and hides the jump button; false the reverse.
    void SetInterract(bool enable);

    void Awake() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("bLock", &ButtonManagerTPS::bLock);
        r.Field("bJump", &ButtonManagerTPS::bJump);
        r.Field("bInterract", &ButtonManagerTPS::bInterract);
    }

private:
};

}  // namespace game
