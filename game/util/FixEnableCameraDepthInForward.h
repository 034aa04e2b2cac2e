#pragma once
#include "game/core/BVBehaviour.h"

namespace game {

/// Turns on the depth texture of the scene camera (the camera rig's) on its first frame,
/// so depth-based effects work with forward rendering.
class FixEnableCameraDepthInForward : public BVBehaviour {
public:
    void Start() override;
};

}  // namespace game
