#pragma once
#include "engine/nav/NavMeshBox.h"

namespace engine {

/// Marks a box as walkable ground for the NavMeshSurface above it.
class NavMeshWalkable : public NavMeshBox {};

}  // namespace engine
