#pragma once
#include "engine/math/Vector3.h"
#include "engine/render/MeshRenderer.h"

namespace game {

class BvMeshFilterExtensions {
public:
    /// The mesh's size on each local axis times its object's world (lossy) scale.
    static engine::Vector3 GetRealSize(const engine::MeshRenderer& mesh);
};

}  // namespace game
