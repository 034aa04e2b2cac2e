/*
 * Places the unit mesh in the world and keeps this renderer listed in the scene's RenderWorld
 * while enabled.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/RenderWorld.h"

namespace engine {

LUMBER_COMPONENT(MeshRenderer);

Matrix4x4 MeshRenderer::meshToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(center, Quaternion::identity(), size);
    return transform().localToWorldMatrix() * local;
}

// RenderWorld keeps renderSlot_'s address and rewrites it when a removal moves this entry.
void MeshRenderer::OnEnable() { RenderWorld::Of(scene()).Add(this, renderSlot_); }
void MeshRenderer::OnDisable() { RenderWorld::Of(scene()).Remove(this, renderSlot_); }

}  // namespace engine
