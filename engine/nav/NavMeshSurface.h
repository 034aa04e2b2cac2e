#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

namespace nav_detail {
struct NavMeshData;
}

/// Builds a navigation mesh from the NavMeshWalkable boxes below its object, with the
/// NavMeshObstacle boxes as holes, when it starts (or at its first query). Meshes are
/// cached for the process by the object's name and the geometry, so a map instantiated
/// again reuses its mesh. A failed build logs "[NavMesh] build failed: <reason>".
class NavMeshSurface : public Component {
public:
    NavMeshSurface();
    ~NavMeshSurface() override;

    float agentRadius() const { return agentRadius_; }
    void setAgentRadius(float r) { agentRadius_ = r; }
    float agentHeight() const { return agentHeight_; }
    void setAgentHeight(float h) { agentHeight_ = h; }
    float agentClimb() const { return agentClimb_; }
    void setAgentClimb(float c) { agentClimb_ = c; }
    float maxSlope() const { return maxSlope_; }
    void setMaxSlope(float deg) { maxSlope_ = deg; }
    float cellSize() const { return cellSize_; }
    void setCellSize(float s) { cellSize_ = s; }

    /// Builds now (or takes the cached mesh). False when the build failed.
    bool Build();
    bool isBuilt() const { return data_ != nullptr; }
    /// Polygons in the built mesh (0 before a build).
    int polygonCount() const;

    bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance);
    bool CalculatePath(Vector3 from, Vector3 to, NavMeshPath& path);

    /// Forgets every cached mesh (tests, benchmarks).
    static void ClearCache();
    static std::size_t cachedMeshCount();

    template <class R>
    static void Reflect(R& r) {
        r.Field("agentRadius", &NavMeshSurface::agentRadius_, kSizeRange);
        r.Field("agentHeight", &NavMeshSurface::agentHeight_, kSizeRange);
        r.Field("agentClimb", &NavMeshSurface::agentClimb_);
        r.Field("maxSlope", &NavMeshSurface::maxSlope_);
        r.Field("cellSize", &NavMeshSurface::cellSize_, FieldRange{0.01, 100});
    }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    bool EnsureBuilt();

    float agentRadius_ = 0.5f;
    float agentHeight_ = 2.0f;
    float agentClimb_ = 0.4f;
    float maxSlope_ = 45.0f;
    float cellSize_ = 0.25f;
    bool buildFailed_ = false;
    std::shared_ptr<nav_detail::NavMeshData> data_;
};

}  // namespace engine
