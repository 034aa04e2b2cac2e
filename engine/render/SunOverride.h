#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

/// Turns the scene's sun while its object is active: a camera that looks back towards
/// the sun (the home screen's close view of the character) would otherwise see only the
/// racer's unlit side. The sun's own direction comes back when it is disabled.
///
/// Content: { "type": "SunOverride", "lightDirection": [0.35, -1, -0.45] }
class SunOverride : public Component {
public:
    /// Direction the light travels while this is active (normalised when applied).
    Vector3 lightDirection{0, -1, 0};

    template <class R>
    static void Reflect(R& r) {
        r.Field("lightDirection", &SunOverride::lightDirection);
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    Vector3 saved_;
    bool applied_ = false;
};

}  // namespace engine
