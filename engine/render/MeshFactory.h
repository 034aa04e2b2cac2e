#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/MeshKind.h"

namespace engine {

/// CPU geometry of one procedural mesh: interleaved position and normal (6 floats per
/// vertex) and triangle indices, filling the unit box centred on the origin.
struct MeshData {
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    std::size_t vertexCount() const { return vertices.size() / 6; }
};

/// Builds the low-poly meshes the renderer instances.
MeshData BuildMesh(MeshKind kind);

}  // namespace engine
