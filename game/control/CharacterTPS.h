#pragma once
#include "engine/core/Object.h"
#include "game/core/BVBehaviour.h"

namespace engine {
class Animator;
}

namespace game {

/// Sits on the root of a character model and gives access to its animation controller.
class CharacterTPS : public BVBehaviour {
public:
    /// The first Animator on the model's root or below, taken on creation.
    engine::Animator* animator() const { return _animator.get(); }
    void setAnimator(engine::Animator* a) { _animator = a; }

    /// Ends the level from the character's side: animator back to its default state,
    /// game back to Home.
    void NextMap();

    void Awake() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
    }

private:
    engine::Ref<engine::Animator> _animator;
};

}  // namespace game
