/*
 * Looks up the scene's RenderWorld and adds one when there is none.
 */
#include "engine/render/RenderWorld.h"

#include "engine/core/Scene.h"

namespace engine {

RenderWorld& RenderWorld::Of(Scene& scene) {
    if (auto* w = scene.GetSystem<RenderWorld>()) return *w;
    return scene.AddSystem<RenderWorld>();
}

}  // namespace engine
