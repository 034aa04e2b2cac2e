#pragma once
#include "engine/nav/NavMeshBox.h"

namespace engine {

/// Marks a box that paths go around (a hole in the mesh, widened by the agent radius).
class NavMeshObstacle : public NavMeshBox {};

}  // namespace engine
