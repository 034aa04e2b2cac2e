// Baked meshes under the data directory: reused by the next run, rebuilt when the map or
// the file changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavMeshWalkable.h"
#include "engine/physics/BoxCollider.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// With the error code overload a directory that does not exist gives an empty list instead of an
// exception. The order of the entries is unspecified.
std::vector<std::filesystem::path> CacheFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir, ec)) out.push_back(e.path());
    return out;
}

// One run of the program: a fresh process cache, a floor with a wall of `wallLength`.
struct ProgramRun {
    // Declared before the scene, which is given a pointer to it, so that it is destroyed after the
    // scene.
    Resources resources;
    Scene s;
    NavMeshSurface* surface;
    ProgramRun(const std::filesystem::path& content, const std::filesystem::path& cache, float wallLength)
        : resources(content) {
        // Drops meshes kept in memory by an earlier run in this process; otherwise the surface
        // could be served from there and the files would go untested.
        NavMeshSurface::ClearCache();
        resources.setCacheDir(cache);
        s.setResources(&resources);
        SceneObject* map = s.CreateObject("CacheMap");
        auto box = [&](const char* name, Vector3 pos, Vector3 size, bool walkable) {
            SceneObject* o = s.CreateObject(name, &map->transform());
            o->transform().setPosition(pos);
            o->AddComponent<BoxCollider>()->setSize(size);
            if (walkable)
                o->AddComponent<NavMeshWalkable>();
            else
                o->AddComponent<NavMeshObstacle>();
        };
        // One unit thick and centred at y = -0.5, so its top lies at y = 0, where the path's end
        // points are.
        box("Floor", {0, -0.5f, 0}, {20, 1, 20}, true);
        box("Wall", {0, 1, 0}, {wallLength, 2, 1}, false);
        surface = map->AddComponent<NavMeshSurface>();
        // The surface is built during this frame, so callers can query it as soon as the
        // constructor returns.
        s.RunFrames(1);
    }
    std::vector<Vector3> Path() {
        NavMeshPath p;
        EXPECT_TRUE(NavMesh::CalculatePath(s, {0, 0, -5}, {0, 0, 5}, p));
        return p.corners;
    }
};

}  // namespace

// Each ProgramRun lives in its own block, so one run is gone before the files are inspected or the
// next run starts. The runs depend on their order: the first writes the file that the second
// loads, and the damaged one must rewrite it for the last to load quietly.
TEST(NavMeshCache, BakedMeshIsReusedAndRebuiltWhenStaleOrDamaged) {
    enginetest::TempDir content, data;
    std::filesystem::path cache = data.path() / "cache";
    std::vector<Vector3> built;
    int polygons = 0;
    {
        ProgramRun first(content.path(), cache, 8);
        ASSERT_TRUE(first.surface->isBuilt());
        built = first.Path();
        polygons = first.surface->polygonCount();
    }
    // Taken while the cache holds a single file, so files[0] stays the path of the mesh with the 8
    // unit wall even after a second file appears.
    auto files = CacheFiles(cache);
    ASSERT_EQ(files.size(), 1u);
    auto stamp = std::filesystem::last_write_time(files[0]);
    {
        ProgramRun second(content.path(), cache, 8);  // loads the file: same mesh, file untouched
        EXPECT_EQ(second.surface->polygonCount(), polygons);
        auto again = second.Path();
        ASSERT_EQ(again.size(), built.size());
        for (std::size_t i = 0; i < built.size(); ++i) EXPECT_EQ(again[i], built[i]);
    }
    EXPECT_EQ(CacheFiles(cache).size(), 1u);
    EXPECT_EQ(std::filesystem::last_write_time(files[0]), stamp);
    {
        ProgramRun changed(content.path(), cache, 14);  // another map: its own file
        EXPECT_TRUE(changed.surface->isBuilt());
    }
    EXPECT_EQ(CacheFiles(cache).size(), 2u);
    // A damaged file is noticed, rebuilt and rewritten.
    {
        // Opening for both reading and writing keeps the contents; opening for writing alone would
        // truncate the file.
        std::fstream f(files[0], std::ios::in | std::ios::out | std::ios::binary);
        // Overwrites one byte in place, so the file keeps its length and only its contents can
        // give the damage away.
        f.seekp(60);
        f.put('\x5a');
    }
    {
        // The capture has to exist before the run, because the message is logged while the
        // constructor runs its frame.
        enginetest::LogCapture log;
        ProgramRun damaged(content.path(), cache, 8);
        EXPECT_TRUE(log.Contains("damaged or stale"));
        EXPECT_EQ(damaged.surface->polygonCount(), polygons);
        EXPECT_EQ(damaged.Path().size(), built.size());
    }
    {
        enginetest::LogCapture log;
        ProgramRun repaired(content.path(), cache, 8);
        EXPECT_FALSE(log.Contains("damaged or stale"));
    }
}
