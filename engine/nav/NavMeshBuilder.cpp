/*
 * Turns triangles into a one-tile Detour navigation mesh, or rebuilds such a mesh from saved tile
 * bytes. BuildNavMesh runs the Recast stages in a fixed order, each working on the result of an
 * earlier one, from height field through regions and contours to polygons. Fresh tile data and
 * saved bytes both end in the pointer overload of LoadNavMesh, which creates the mesh and its
 * query object. A failure at any stage gives a null result with the reason in `error`.
 */
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <DetourAlloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/nav/NavMeshData.h"

namespace engine::nav_detail {

// The query holds a pointer to the mesh, so it goes first. Either may be null when loading stopped
// half way, which Detour's free functions accept.
NavMeshData::~NavMeshData() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

namespace {

// Frees a Recast object with its matching free function at scope exit, so every early return in
// BuildNavMesh releases the stages made so far. `p` can be null after a failed allocation and is
// tested before use.
template <class T, void (*Free)(T*)>
struct Owned {
    T* p;
    explicit Owned(T* x) : p(x) {}
    ~Owned() { Free(p); }
    T& operator*() { return *p; }
    T* operator->() { return p; }
};

}  // namespace

std::shared_ptr<NavMeshData> BuildNavMesh(const BuildInput& in, std::string& error, std::vector<unsigned char>* bytes) {
    const int nverts = static_cast<int>(in.verts.size() / 3);
    const int ntris = static_cast<int>(in.tris.size() / 3);
    // Must come before rcCalcBounds, which reads the first vertex without checking the count.
    if (ntris == 0) {
        error = "no walkable geometry";
        return nullptr;
    }
    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = in.cellSize;
    cfg.ch = 0.2f;
    cfg.walkableSlopeAngle = in.maxSlope;
    // Recast wants whole cells. Height and radius round up and climb rounds down, so rounding
    // never credits the agent with more room or reach than it has: a climb of 0.5 is 2.5 cells and
    // becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(in.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(in.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(in.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are counted in cells: at a cell size of 0.25, 64 cells cover 4 square units and 400
    // cover 25.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Six is Detour's own limit per polygon; dtCreateNavMeshData refuses more.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(in.verts.data(), nverts, cfg.bmin, cfg.bmax);
    // The margin also gives a perfectly flat floor, whose lowest and highest points coincide, some
    // vertical extent.
    for (int i = 0; i < 3; ++i) {
        cfg.bmin[i] -= 1.0f;
        cfg.bmax[i] += 1.0f;
    }
    // Checked in floating point first: a huge or non-finite extent would overflow the
    // integer grid size and slip past the cell-count check below.
    for (int i = 0; i < 3; i += 2) {
        // Steps over y, since only x and z span the grid. With cells of 0.25, ground 1000 wide
        // becomes 1002 with the margin, which is 4008 cells and is refused.
        float cells = (cfg.bmax[i] - cfg.bmin[i]) / cfg.cs;
        if (!std::isfinite(cells) || !(cfg.cs > 0) || cells > 4000.0f) {
            char across[32];
            std::snprintf(across, sizeof across, "%.3g", static_cast<double>(cfg.bmax[i] - cfg.bmin[i]));
            error = std::string("area too large for one tile (") + across + " m across)";
            return nullptr;
        }
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (static_cast<long>(cfg.width) * cfg.height > 4000L * 4000L) {
        error = "area too large for one tile (" + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) + " cells)";
        return nullptr;
    }

    Owned<rcHeightfield, rcFreeHeightField> hf(rcAllocHeightfield());
    if (!hf.p || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory for the height field";
        return nullptr;
    }
    if (!rcRasterizeTriangles(&ctx, in.verts.data(), nverts, in.tris.data(), in.areas.data(), ntris, *hf,
                              cfg.walkableClimb)) {
        error = "could not rasterize the geometry";
        return nullptr;
    }
    // This filter can make a low unwalkable span walkable again, so it runs before the two that
    // strike out ledges and spots with too little headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) {
        error = "could not build the compact height field";
        return nullptr;
    }
    // Shrinks the ground by the agent's radius, so that later queries can treat the agent as a
    // point. This is also what widens the holes around obstacles.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        error = "could not erode the walkable area";
        return nullptr;
    }
    // The regions are grown from the distance field, so it has to be built first. The border size
    // is 0 because there are no neighbouring tiles.
    if (!rcBuildDistanceField(&ctx, *chf) || !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "could not build regions";
        return nullptr;
    }
    Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
    if (!cset.p || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        error = "could not build contours";
        return nullptr;
    }
    // Reached when erosion from both sides has eaten a narrow strip, or when no triangle was
    // walkable to begin with.
    if (cset->nconts == 0) {
        error = "no walkable area left (is the ground wider than the agent?)";
        return nullptr;
    }
    Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh.p || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        error = "could not build polygons";
        return nullptr;
    }
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh.p || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        error = "could not build the detail mesh";
        return nullptr;
    }
    // Detour's default filter accepts a polygon only if it has some flag set, so one left at 0
    // would be invisible to every query.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These three are in world units, unlike the cell counts in `cfg`.
    params.walkableHeight = in.agentHeight;
    params.walkableRadius = in.agentRadius;
    params.walkableClimb = in.agentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* navData = nullptr;
    int navDataSize = 0;
    // Detour indexes vertices with 16 bits and refuses a tile with 65535 or more, hence the count
    // in the message.
    if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) {
        error = "could not create the navigation data (" + std::to_string(pmesh->nverts) + " vertices)";
        return nullptr;
    }
    // Copied before loading, because LoadNavMesh takes the buffer over and Detour writes its links
    // into it.
    if (bytes) bytes->assign(navData, navData + navDataSize);
    return LoadNavMesh(navData, navDataSize, error);
}

std::shared_ptr<NavMeshData> LoadNavMesh(unsigned char* navData, int navDataSize, std::string& error) {
    auto data = std::make_shared<NavMeshData>();
    data->mesh = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh owns the buffer once init succeeds. Until then it is still
    // ours, so the failure branch frees it; after that, destroying `data` is enough.
    if (!data->mesh || dtStatusFailed(data->mesh->init(navData, navDataSize, DT_TILE_FREE_DATA))) {
        dtFree(navData);
        error = "could not initialise the navigation mesh";
        return nullptr;
    }
    data->query = dtAllocNavMeshQuery();
    // 4096 caps the search nodes; a path search that runs out returns the best route it reached.
    if (!data->query || dtStatusFailed(data->query->init(data->mesh, 4096))) {
        error = "could not initialise the navigation query";
        return nullptr;
    }
    const dtNavMesh* mesh = data->mesh;
    const dtMeshTile* tile = mesh->getTileAt(0, 0, 0);
    data->polygons = tile && tile->header ? tile->header->polyCount : 0;
    return data;
}

std::shared_ptr<NavMeshData> LoadNavMesh(const std::vector<unsigned char>& bytes, std::string& error) {
    // The upper bound keeps the casts to int below in range.
    if (bytes.empty() || bytes.size() > (1u << 30)) {
        error = "empty navigation data";
        return nullptr;
    }
    // Detour will release this buffer with dtFree, so it can't be given the vector's own memory.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
    if (!copy) {
        error = "out of memory";
        return nullptr;
    }
    std::copy(bytes.begin(), bytes.end(), copy);
    return LoadNavMesh(copy, static_cast<int>(bytes.size()), error);
}

}  // namespace engine::nav_detail
