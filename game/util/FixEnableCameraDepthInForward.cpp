#include "game/util/FixEnableCameraDepthInForward.h"

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace game {

LUMBER_COMPONENT(FixEnableCameraDepthInForward);

void FixEnableCameraDepthInForward::Start() {
    // The rig drives the main camera; asking the scene keeps utilities below the camera code.
    engine::Camera* camera = engine::Camera::main(scene());
    if (!camera) return;
    camera->depthTextureMode = static_cast<engine::DepthTextureMode>(static_cast<int>(camera->depthTextureMode) |
                                                                     static_cast<int>(engine::DepthTextureMode::Depth));
}

}  // namespace game
