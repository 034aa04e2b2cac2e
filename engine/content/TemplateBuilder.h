#pragma once
#include "engine/reflect/FieldTraits.h"

namespace engine {

class PackNode;
class Resources;

/// Deepest "children" nesting a template may have; deeper trees are refused.
inline constexpr int kMaxTemplateDepth = 64;

/// Builds a prototype tree in `scene` from template JSON. Keys of an object entry:
/// "name", "tag", "layer" (index or name), "active", "position", "rotation" (Euler),
/// "scale", "components" ([{"type": ..., fields}]), "children", and "template" (a nested
/// template whose copy the other keys then override; its components are matched by type).
/// Returns null and fills ctx.errors on a bad entry.
SceneObject* BuildTemplateObject(Scene& scene, Resources& resources, const Json& j, SceneObject* parent,
                                 LoadContext& ctx);
/// The same, read in place from a checked MessagePack tree (the template cache's form).
SceneObject* BuildTemplateObject(Scene& scene, Resources& resources, const PackNode& j, SceneObject* parent,
                                 LoadContext& ctx);

}  // namespace engine
