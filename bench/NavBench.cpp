// Navigation mesh build for a four-zone map and one path query.
#include <benchmark/benchmark.h>

#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavMeshWalkable.h"

using namespace engine;

namespace {

/// Four 20 x 30 zones along z joined by 4 m wide bridges, a few obstacles in each.
SceneObject* FourZoneMap(Scene& s) {
    SceneObject* map = s.CreateObject("BenchMap");
    auto box = [&](Vector3 p, Vector3 size, bool walkable) {
        SceneObject* o = s.CreateObject("Part", &map->transform());
        o->transform().setPosition(p);
        // Either kind of part takes the same size; only the component decides whether it adds
        // ground or blocks it.
        if (walkable)
            o->AddComponent<NavMeshWalkable>()->setSize(size);
        else
            o->AddComponent<NavMeshObstacle>()->setSize(size);
    };
    for (int z = 0; z < 4; ++z) {
        // 45 is a zone's 30 plus a bridge's 15. Zone 0 spans z -15 to 15, its bridge, centred at
        // 22.5, spans 15 to 30, and zone 1 starts at 30, so the edges meet without a gap.
        float cz = z * 45.0f;
        // One unit thick and centred at -0.5, so the walkable top lies at y = 0, where the
        // obstacles stand.
        box({0, -0.5f, cz}, {20, 1, 30}, true);
        if (z < 3) box({0, -0.5f, cz + 22.5f}, {4, 1, 15}, true);
        box({-5, 1, cz - 4}, {3, 2, 3}, false);
        box({5, 1, cz + 5}, {4, 2, 2}, false);
        box({0, 1, cz + 10}, {8, 2, 1}, false);
    }
    map->AddComponent<NavMeshSurface>();
    return map;
}

void BM_NavMeshBuild(benchmark::State& state) {
    Scene s;
    auto* surface = FourZoneMap(s)->GetComponent<NavMeshSurface>();
    for (auto _ : state) {
        // Without this, later iterations could be served from the cache instead of building.
        NavMeshSurface::ClearCache();
        benchmark::DoNotOptimize(surface->Build());
    }
    state.counters["polygons"] = surface->polygonCount();
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

void BM_NavPathQuery(benchmark::State& state) {
    Scene s;
    FourZoneMap(s);
    // Build is not called in this case, so a frame runs first to let the components start.
    s.RunFrames(1);
    NavMeshPath path;
    path.corners.reserve(64);
    // From the near end of zone 0 to the far end of zone 3 (z 120 to 150), so a full path has to
    // cross all three bridges.
    for (auto _ : state) benchmark::DoNotOptimize(NavMesh::CalculatePath(s, {-8, 0, -12}, {8, 0, 147}, path));
    state.counters["corners"] = static_cast<double>(path.corners.size());
}
BENCHMARK(BM_NavPathQuery)->Unit(benchmark::kMicrosecond);

}  // namespace
