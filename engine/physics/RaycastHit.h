#pragma once
#include "engine/math/Vector3.h"

namespace engine {

class Collider;

/// The first thing a ray or line cast met.
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

}  // namespace engine
