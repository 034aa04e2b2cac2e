#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/render/MeshKind.h"

namespace engine {

/// Draws one procedural mesh at its object's transform with its own colour material,
/// so objects sharing a template can wear different team colours. Many renderers of
/// the same mesh kind are drawn together in one instanced call.
///
/// Content: { "type": "MeshRenderer", "mesh": "box", "size": [0.6, 0.1, 1.2], "color": "#E84A4A" }
class MeshRenderer : public Component {
public:
    MeshKind mesh = MeshKind::Box;
    /// Extent on each axis in local units (a sphere of size 1 has radius 0.5; a capsule's
    /// y is its full height, x and z its diameter; a plane ignores y).
    Vector3 size = Vector3::one();
    /// Offset of the mesh centre from the object's origin, in local units.
    Vector3 center;
    /// Blended with alpha and drawn after the opaque meshes.
    bool transparent = false;
    bool castShadows = true;
    bool receiveShadows = true;

    template <class R>
    static void Reflect(R& r) {
        r.Field("mesh", &MeshRenderer::mesh)
            .Field("size", &MeshRenderer::size, kSizeRange)
            .Field("center", &MeshRenderer::center)
            .Field("color", &MeshRenderer::color_)
            .Field("transparent", &MeshRenderer::transparent)
            .Field("castShadows", &MeshRenderer::castShadows)
            .Field("receiveShadows", &MeshRenderer::receiveShadows);
    }

    /// This renderer's material colour (its own instance; changing it affects no other).
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }

    /// Object-to-world matrix of the unit mesh (object pose, then centre and size).
    Matrix4x4 meshToWorldMatrix() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    Color color_ = Color::white();
    /// Where the render world holds this renderer while it is enabled.
    std::size_t renderSlot_ = 0;
};

}  // namespace engine
