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

/// Full for what the camera sees; Shadow for the shadow map, where rounded meshes need only
/// half the segments (inscribed in the full mesh, so they never shadow its lit side).
enum class MeshDetail { Full, Shadow };

/// Builds the low-poly meshes the renderer instances.
MeshData BuildMesh(MeshKind kind, MeshDetail detail = MeshDetail::Full);

}  // namespace engine
