#pragma once
#include "engine/reflect/FieldTraits.h"

namespace engine {

/// The procedural meshes the renderer builds. Each fills a unit box centred on the
/// origin (size 1 on every axis) before the renderer's `size` scales it.
enum class MeshKind { Box, Sphere, Capsule, Cylinder, Cone, Plane, Count };

}  // namespace engine

LUMBER_ENUM_NAMES(engine::MeshKind, {engine::MeshKind::Box, "box"}, {engine::MeshKind::Sphere, "sphere"},
                  {engine::MeshKind::Capsule, "capsule"}, {engine::MeshKind::Cylinder, "cylinder"},
                  {engine::MeshKind::Cone, "cone"}, {engine::MeshKind::Plane, "plane"});
