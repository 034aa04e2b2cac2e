#pragma once
#include "game/core/BVBehaviour.h"

namespace engine {
class Collider;
}

namespace game {

class PlayerTPS;

/// A level object the user's racer can use: walking into its trigger volume shows the
/// interact button (in the jump button's place) and ties the button to `Interract`;
/// walking out takes both back.
class Interractable : public BVBehaviour {
public:
    /// Whether entering the volume offers interaction.
    bool interractable = true;

    /// The racer left: hides the interact button and drops every interact handler.
    virtual void Exit();
    /// What the interact button does here; nothing in the base.
    virtual void Interract() {}

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("interractable", &Interractable::interractable);
    }

protected:
    /// The user's racer when `other` is its collider. AI racers carry the same tag but have
    /// no interact button, so only the user's racer counts.
    PlayerTPS* UserRacerOf(const engine::Collider& other) const;
    /// Drops the racer's interact handlers and hides the button.
    void ReleaseButton();
};

}  // namespace game
