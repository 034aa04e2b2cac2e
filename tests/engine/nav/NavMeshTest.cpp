/*
 * Builds navigation meshes from box colliders in small scenes, then queries them through
 * NavMesh::CalculatePath and NavMesh::SamplePosition. NavScene supplies the common floor and wall
 * and runs the one frame in which the surface builds. Built meshes are kept in a cache shared by
 * all scenes in the process, so NavScene clears it first to avoid picking up a mesh from another
 * test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavMeshWalkable.h"
#include "engine/physics/BoxCollider.h"

using namespace engine;

namespace {

// The position is in world space even though the box has a parent, while the size is local and is
// still multiplied by the parent's scale. The marker component decides whether the box counts as
// floor or as an obstacle.
SceneObject* Box(Scene& s, SceneObject* parent, const char* name, Vector3 pos, Vector3 size, bool walkable) {
    SceneObject* o = s.CreateObject(name, &parent->transform());
    o->transform().setPosition(pos);
    o->AddComponent<BoxCollider>()->setSize(size);
    if (walkable)
        o->AddComponent<NavMeshWalkable>();
    else
        o->AddComponent<NavMeshObstacle>();
    return o;
}

/// A 20 x 20 floor (top at y = 0) with a wall across it at z = 0 from x = -4 to 4.
struct NavScene {
    Scene s;
    SceneObject* map;
    NavMeshSurface* surface;
    explicit NavScene(const char* name = "NavTestMap") {
        NavMeshSurface::ClearCache();
        map = s.CreateObject(name);
        Box(s, map, "Floor", {0, -0.5f, 0}, {20, 1, 20}, true);
        Box(s, map, "Wall", {0, 1, 0}, {8, 2, 1}, false);
        surface = map->AddComponent<NavMeshSurface>();
        s.RunFrames(1);
    }
};

// Horizontal distance to the wall's 8 by 1 footprint, zero inside it; height is ignored. For x =
// 5, z = 2 the parts are 1 and 1.5, giving about 1.8.
float DistanceToWall(Vector3 p) {
    float dx = std::max(0.0f, std::fabs(p.x) - 4.0f), dz = std::max(0.0f, std::fabs(p.z) - 0.5f);
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

TEST(NavMesh, PathGoesAroundAnObstacle) {
    NavScene n;
    ASSERT_TRUE(n.surface->isBuilt());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(n.s, {0, 0, -5}, {0, 0, 5}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    // The straight line from start to end runs through the wall, so at least one bend is needed
    // between the two end points.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().x, 0, 0.3f);
    EXPECT_NEAR(path.corners.front().z, -5, 0.3f);
    EXPECT_NEAR(path.corners.back().z, 5, 0.3f);
    // Every point of the path keeps clear of the wall (by about the agent radius).
    for (std::size_t i = 0; i + 1 < path.corners.size(); ++i)
        for (int k = 0; k <= 20; ++k) {
            Vector3 p = Vector3::Lerp(path.corners[i], path.corners[i + 1], k / 20.0f);
            EXPECT_GT(DistanceToWall(p), 0.3f) << "segment " << i << " at " << k;
        }
}

TEST(NavMesh, NearestPointWithinRadius) {
    NavScene n;
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(n.s, {3, 1.5f, 7}, hit, 2));
    EXPECT_NEAR(hit.position.y, 0, 0.25f);
    EXPECT_NEAR(hit.position.x, 3, 0.01f);
    EXPECT_NEAR(hit.distance, 1.5f, 0.25f);
    EXPECT_FALSE(NavMesh::SamplePosition(n.s, {3, 5, 7}, hit, 2));  // 5 m above: beyond the radius
    EXPECT_FALSE(hit.hit);
    EXPECT_FALSE(NavMesh::SamplePosition(n.s, {40, 0, 0}, hit, 5));
    // The floor ends at x = 10, so this point is 2 m off it and within the radius of 5, while x =
    // 40 above is 30 m off.
    EXPECT_TRUE(NavMesh::SamplePosition(n.s, {12, 0, 0}, hit, 5));  // off the edge, snapped back on
    EXPECT_LT(hit.position.x, 10.0f);
}

TEST(NavMesh, UnreachableTargetGivesAPartialPath) {
    NavScene n;
    // An island 10 m away from the floor's edge, built into the same mesh.
    NavMeshSurface::ClearCache();
    // Covers x from 27 to 33 while the floor ends at 10, so no walkable ground joins the two.
    Box(n.s, n.map, "Island", {30, -0.5f, 0}, {6, 1, 6}, true);
    // The mesh from NavScene's first frame does not contain the island, so the surface is built
    // again by hand.
    ASSERT_TRUE(n.surface->Build());
    NavMeshPath path;
    // A partial path still returns true; only the status tells that the target was not reached.
    ASSERT_TRUE(NavMesh::CalculatePath(n.s, {0, 0, -5}, {30, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
    ASSERT_GE(path.corners.size(), 2u);
    EXPECT_NEAR(path.corners.front().z, -5, 0.3f);
    EXPECT_GT(path.corners.back().x, 8.0f);  // as far as the floor goes
    EXPECT_LT(path.corners.back().x, 10.0f);
    EXPECT_FALSE(NavMesh::CalculatePath(n.s, {60, 0, 0}, {0, 0, 0}, path));
    // A failed query must also empty the corners left by the previous one, as `path` is reused.
    EXPECT_TRUE(path.corners.empty());
}

TEST(NavMesh, MeshesAreCachedByMapAndGeometry) {
    NavScene a("CachedMap");
    EXPECT_EQ(NavMeshSurface::cachedMeshCount(), 1u);
    SceneObject* copy = a.s.Instantiate(*a.map);
    a.s.RunFrames(1);
    EXPECT_TRUE(copy->GetComponent<NavMeshSurface>()->isBuilt());
    // The copy has the same geometry as its source, so its surface shares the cached mesh and adds
    // no second entry.
    EXPECT_EQ(NavMeshSurface::cachedMeshCount(), 1u);
    EXPECT_EQ(copy->GetComponent<NavMeshSurface>()->polygonCount(), a.surface->polygonCount());
}

TEST(NavMesh, FailedBuildSaysWhy) {
    std::string logged;
    auto previous = Log::SetListener([&](LogLevel, std::string_view m) { logged += std::string(m) + "\n"; });
    Scene s;
    SceneObject* empty = s.CreateObject("EmptyMap");
    auto* surface = empty->AddComponent<NavMeshSurface>();
    s.RunFrames(1);
    // The listener refers to the local `logged`, so the previous one has to be put back before
    // that string goes out of scope.
    Log::SetListener(previous);
    EXPECT_FALSE(surface->isBuilt());
    EXPECT_NE(logged.find("[NavMesh] build failed for \"EmptyMap\": no walkable geometry"), std::string::npos) << logged;
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition(s, {0, 0, 0}, hit, 100));

    // Scales multiply past any single field's bound: the build refuses before sizing a grid.
    for (float scale : {1e6f, 1e30f, INFINITY}) {
        logged.clear();
        previous = Log::SetListener([&](LogLevel, std::string_view m) { logged += std::string(m) + "\n"; });
        Scene big;
        SceneObject* map = big.CreateObject("HugeMap");
        map->transform().setLocalScale({scale, 1, scale});
        Box(big, map, "Floor", {0, -0.5f, 0}, {20, 1, 20}, true);
        auto* huge = map->AddComponent<NavMeshSurface>();
        big.RunFrames(1);
        Log::SetListener(previous);
        EXPECT_FALSE(huge->isBuilt()) << scale;
        EXPECT_NE(logged.find("area too large for one tile"), std::string::npos) << scale << ": " << logged;
    }
}
