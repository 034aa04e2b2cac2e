#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Scene;
class Collider;

/// Whether a query reports trigger colliders.
enum class QueryTriggers { Use, Ignore };

/// Queries against the scene's physics world. Masks are bit masks of layers (bit n is
/// layer n). The results reflect every change made so far (new colliders, layers, poses).
class Physics {
public:
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;

    /// Colliders touching the sphere, each once, appended to `out` after clearing it;
    /// returns their count. Allocates nothing when `out` has the capacity.
    static int OverlapSphere(Scene& scene, Vector3 center, float radius, std::vector<Collider*>& out,
                             std::uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Use);
    /// Colliders touching the capsule whose end spheres are centred on `a` and `b`.
    static int OverlapCapsule(Scene& scene, Vector3 a, Vector3 b, float radius, std::vector<Collider*>& out,
                              std::uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Use);
    /// First collider on the segment from `a` to `b`.
    static bool Linecast(Scene& scene, Vector3 a, Vector3 b, RaycastHit* hit = nullptr,
                         std::uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Use);
    /// First collider along `direction` from `origin`, within `maxDistance`.
    static bool Raycast(Scene& scene, Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* hit = nullptr,
                        std::uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Use);
};

}  // namespace engine
