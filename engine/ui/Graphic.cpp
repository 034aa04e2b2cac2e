/*
 * Gives visible UI elements their rectangle, their canvas lookup and a shared way to build mesh
 * vertices.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() {
    // An existing RectTransform is kept, so the layout it holds survives.
    if (!GetComponent<RectTransform>()) object().AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return object().GetComponentInParent<Canvas>(); }

UiVertex Graphic::MakeVertex(const Matrix4x4& m, Vector2 p, Vector2 uv, Color c, Vector2 center, Vector2 half,
                             float radius, UiShade shade) {
    Vector3 w = m.MultiplyPoint({p.x, p.y, 0});
    // Adding 0.5 rounds to the nearest byte: 0.5 becomes 128.
    auto b = [](float f) { return static_cast<std::uint8_t>(Mathf::Clamp01(f) * 255.0f + 0.5f); };
    UiVertex v{};
    v.x = w.x;
    v.y = w.y;
    v.z = w.z;
    v.u = uv.x;
    v.v = uv.y;
    v.r = b(c.r);
    v.g = b(c.g);
    v.b = b(c.b);
    v.a = b(c.a);
    // Mask data stays in local units, unaffected by the world matrix applied to the position.
    v.lx = p.x - center.x;
    v.ly = p.y - center.y;
    v.hw = half.x;
    v.hh = half.y;
    v.radius = radius;
    v.shade = static_cast<float>(shade);
    v.fill = 1;
    v.fillDir = 1;
    return v;
}

}  // namespace engine
