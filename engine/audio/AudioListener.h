#pragma once
#include "engine/core/Component.h"

namespace engine {

/// Where the scene is heard from: put one on the camera. The most recently enabled
/// listener is the one in use.
class AudioListener : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
