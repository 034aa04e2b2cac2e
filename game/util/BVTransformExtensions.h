#pragma once
#include "engine/core/Transform.h"

namespace game {

/// Shortcuts for resetting or nudging a transform.
class BVTransformExtensions {
public:
    /// Local position zero, local rotation identity, local scale one; returns `that`.
    static engine::Transform& ResetLocalTransform(engine::Transform& that);
    /// World position zero, world rotation identity, local scale one; returns `that`.
    static engine::Transform& ResetWorldTransform(engine::Transform& that);

    /// Replace one component of the local position.
    static void SetLocalX(engine::Transform& t, float value);
    static void SetLocalY(engine::Transform& t, float value);
    static void SetLocalZ(engine::Transform& t, float value);
};

}  // namespace game
