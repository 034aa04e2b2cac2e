#pragma once
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

class Scene;

/// Nearest point found on a navigation mesh.
struct NavMeshHit {
    Vector3 position;
    float distance = 0;
    bool hit = false;
};

enum class NavMeshPathStatus {
    Complete,  ///< reaches the end point
    Partial,   ///< ends at the reachable point nearest the end
    Invalid    ///< no path (an end is off the mesh)
};

/// Corner points of a path, start point first.
struct NavMeshPath {
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
    void Clear() {
        corners.clear();
        status = NavMeshPathStatus::Invalid;
    }
};

/// Queries against every active NavMeshSurface of a scene (built on first use if needed).
class NavMesh {
public:
    /// Nearest mesh point within `maxDistance` of `source`; false when there is none.
    static bool SamplePosition(Scene& scene, Vector3 source, NavMeshHit& hit, float maxDistance);
    /// Path from `from` to `to`. True for a complete or partial path; a partial path holds the
    /// corners up to the reachable point nearest `to`.
    static bool CalculatePath(Scene& scene, Vector3 from, Vector3 to, NavMeshPath& path);
};

}  // namespace engine
