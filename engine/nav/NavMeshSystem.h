#pragma once
#include <vector>

#include "engine/core/SceneSystem.h"

namespace engine {

class Scene;
class NavMeshSurface;

/// The active navigation surfaces of a scene, for NavMesh queries.
class NavMeshSystem : public SceneSystem {
public:
    static NavMeshSystem& Of(Scene& scene);
    void Add(NavMeshSurface& s);
    void Remove(NavMeshSurface& s);
    const std::vector<NavMeshSurface*>& surfaces() const { return surfaces_; }
    void OnShutdown(Scene&) override { surfaces_.clear(); }

private:
    std::vector<NavMeshSurface*> surfaces_;
};

}  // namespace engine
