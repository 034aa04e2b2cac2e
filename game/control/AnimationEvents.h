#pragma once
#include <string>
#include <string_view>

#include "engine/anim/IAnimationEventReceiver.h"
#include "game/core/BVBehaviour.h"

namespace game {

/// Sits on a character model next to its Animator: each footstep of the run cycle plays a
/// footstep sound chosen by the tag of the ground under the foot.
class AnimationEvents : public BVBehaviour, public engine::IAnimationEventReceiver {
public:
    /// The animation's footstep event.
    void Footstep();
    /// Tag of the ground at most 0.1 below this object, or "".
    std::string CheckGround();
    /// Plays foostepName + a random variant 1..nbOfSounds at `volume`, pitch 0.85..1.1.
    void SoundStep(const std::string& foostepName, int nbOfSounds, float volume);

    void OnAnimationEvent(std::string_view name) override {
        if (name == "Footstep") Footstep();
    }
};

}  // namespace game
