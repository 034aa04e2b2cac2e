/*
 * Swaps the renderer's light direction on enable and puts the saved one back on disable, with
 * applied_ recording whether there is anything to undo.
 */
#include "engine/render/SunOverride.h"

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Renderer.h"

namespace engine {

LUMBER_COMPONENT(SunOverride);

void SunOverride::OnEnable() {
    Renderer* r = Renderer::Of(scene());
    // A vector shorter than 1e-4 gives no usable direction to normalise.
    if (!r || lightDirection.sqrMagnitude() < 1e-8f) return;
    saved_ = r->settings().lightDirection;
    r->settings().lightDirection = lightDirection.normalized();
    applied_ = true;
}

void SunOverride::OnDisable() {
    if (!applied_) return;
    applied_ = false;
    if (Renderer* r = Renderer::Of(scene())) r->settings().lightDirection = saved_;
}

}  // namespace engine
