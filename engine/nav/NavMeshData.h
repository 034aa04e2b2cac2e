#pragma once
// Private to engine/nav: the Detour objects behind a surface.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <string>
#include <vector>

namespace engine::nav_detail {

struct NavMeshData {
    ~NavMeshData();
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    int polygons = 0;
    static constexpr int kMaxPolys = 512;
    dtPolyRef polys[kMaxPolys];
    float straight[kMaxPolys * 3];
};

struct BuildInput {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;  // per triangle: walkable or not
    float agentRadius, agentHeight, agentClimb, maxSlope, cellSize;
};

/// Builds a single-tile mesh; null with `error` set when it fails. With `bytes`, also
/// hands back the tile data, which LoadNavMesh turns into the same mesh again.
std::shared_ptr<NavMeshData> BuildNavMesh(const BuildInput& in, std::string& error,
                                          std::vector<unsigned char>* bytes = nullptr);
/// A mesh from tile data made by BuildNavMesh (Detour checks its header).
std::shared_ptr<NavMeshData> LoadNavMesh(const std::vector<unsigned char>& bytes, std::string& error);
/// Takes ownership of `navData` (allocated with dtAlloc).
std::shared_ptr<NavMeshData> LoadNavMesh(unsigned char* navData, int navDataSize, std::string& error);

}  // namespace engine::nav_detail
