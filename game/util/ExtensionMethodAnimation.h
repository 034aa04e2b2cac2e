#pragma once
#include <functional>

#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

/// Animated show/hide of scene objects and a jump along an arc to a target.
/// Durations are game time.
class ExtensionMethodAnimation {
public:
    static constexpr engine::Vector3 NORMAL_SCALE{1, 1, 1};
    static constexpr float kDuration = 0.35f;

    /// Showing: activates, grows from zero to `normalScale` (NORMAL_SCALE when zero).
    /// Hiding: shrinks to zero from where it is; the object stays active.
    static void SetActiveAnimated(engine::SceneObject& that, bool active, engine::Vector3 normalScale = {},
                                  std::function<void()> onComplete = nullptr);
    /// Showing: alpha from 0 to 1 (colour kept); hiding: alpha to 0. The active state is
    /// not touched. Running tweens on the image are killed first.
    static void SetActiveFadeImage(engine::Image& that, bool active, std::function<void()> onComplete = nullptr);
    /// The same for a text label.
    static void SetActiveFadeTMP(engine::Text& that, bool active, std::function<void()> onComplete = nullptr);
    /// Moves `that` along a quadratic arc `jumpHeight` above its start towards the (moving)
    /// target over `jumpTime`, then sets its object active or not. Start it on a component.
    static engine::Routine JumpIn(engine::Transform& that, engine::Transform& target, float jumpTime,
                                  float jumpHeight, bool activeEnd);
};

}  // namespace game
