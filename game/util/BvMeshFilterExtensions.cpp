#include "game/util/BvMeshFilterExtensions.h"

#include "engine/core/SceneObject.h"

namespace game {

engine::Vector3 BvMeshFilterExtensions::GetRealSize(const engine::MeshRenderer& mesh) {
    engine::Vector3 s = mesh.object().transform().lossyScale();
    engine::Vector3 b = mesh.size;
    // A plane's size ignores y: its bounds are flat.
    if (mesh.mesh == engine::MeshKind::Plane) b.y = 0;
    return {b.x * s.x, b.y * s.y, b.z * s.z};
}

}  // namespace game
