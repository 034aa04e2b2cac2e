#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/UiMesh.h"

namespace engine {

class Canvas;
class RectTransform;

/// Base of the visible UI elements (images, text). It has a colour, can be the target of
/// pointer raycasts, and writes its quads into the frame's UI mesh. A tint (set by a
/// button's state) multiplies the colour when drawn, leaving color() as the game set it.
class Graphic : public Component {
public:
    bool raycastTarget = true;

    template <class R>
    static void Reflect(R& r) {
        r.Field("color", &Graphic::color_).Field("raycastTarget", &Graphic::raycastTarget);
    }

    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    /// Multiplies the colour when drawn (selectable state colours).
    Color tint() const { return tint_; }
    void setTint(Color c) { tint_ = c; }
    Color drawColor() const { return color_ * tint_; }

    RectTransform* rectTransform() const;
    /// Nearest canvas at or above this element.
    Canvas* canvas() const;

    /// Appends this element's quads, transformed by its object's world matrix.
    virtual void PopulateMesh(UiMesh& mesh) const = 0;

    void Awake() override;

protected:
    /// Vertex at local point `p` of rectangle `r` (centre-relative mask data filled in).
    static UiVertex MakeVertex(const Matrix4x4& m, Vector2 p, Vector2 uv, Color c, Vector2 rectCenter,
                               Vector2 halfSize, float radius, UiShade shade);

    Color color_ = Color::white();
    Color tint_ = Color::white();
};

}  // namespace engine
