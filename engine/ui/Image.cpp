/*
 * Draws an image as a single quad, either a sprite or a procedural rounded rectangle, and checks
 * its sprite path on waking and whenever the path changes. Bar fills cut the quad itself, while
 * radial fills keep it whole and pass the amount on in the vertices.
 */
#include "engine/ui/Image.h"

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/RectTransform.h"

namespace engine {

LUMBER_COMPONENT(Image);

namespace {
// A bad sprite file is named where it is set; the pixels are decoded when first drawn.
void CheckSprite(Scene& scene, const std::string& sprite) {
    // Asset scenes and scenes without resources skip the check.
    if (!sprite.empty() && !scene.isAssetScene() && scene.resources()) SpriteLibrary::Of(scene).Check(scene, sprite);
}
}  // namespace

void Image::Awake() {
    // The base call ensures the RectTransform that PopulateMesh needs.
    Graphic::Awake();
    CheckSprite(scene(), sprite_);
}

void Image::setSprite(std::string path) {
    sprite_ = std::move(path);
    CheckSprite(scene(), sprite_);
}

void Image::PopulateMesh(UiMesh& mesh) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    Color c = drawColor();
    if (c.a <= 0) return;
    Rect r = rt->rect();
    Matrix4x4 m = transform().localToWorldMatrix();
    Vector2 center = r.center();
    Vector2 half = r.size() * 0.5f;
    // A radius above half the shorter side would make corners overlap; a 100 by 20 rectangle caps
    // it at 10.
    float radius = Mathf::Clamp(cornerRadius, 0.0f, std::fmin(half.x, half.y));
    UiShade shade = sprite_.empty() ? UiShade::Shape : UiShade::Sprite;
    const std::string* tex = sprite_.empty() ? nullptr : &sprite_;

    // Bar fills shrink the quad (the rounded mask still follows the whole rectangle).
    float x0 = r.x, x1 = r.x + r.width, y0 = r.y, y1 = r.y + r.height;
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    float fill = 1;
    if (type == ImageType::Filled) {
        if (fillAmount_ <= 0) return;
        if (fillMethod == FillMethod::Horizontal) {
            // Texture coordinates are cut with the quad, so the sprite is cropped and not
            // squashed. At width 200 and amount 0.25 the bar covers the left 50 units with u from
            // 0 to 0.25, or the right 50 with u from 0.75 to 1.
            if (fillClockwise) { x1 = x0 + r.width * fillAmount_; u1 = fillAmount_; }
            else { x0 = x1 - r.width * fillAmount_; u0 = 1 - fillAmount_; }
        } else if (fillMethod == FillMethod::Vertical) {
            if (fillClockwise) { y1 = y0 + r.height * fillAmount_; v1 = fillAmount_; }
            else { y0 = y1 - r.height * fillAmount_; v0 = 1 - fillAmount_; }
        } else {
            fill = fillAmount_;
        }
    }
    // Corners run from bottom left through bottom right and top right to top left.
    UiVertex a = MakeVertex(m, {x0, y0}, {u0, v0}, c, center, half, radius, shade);
    UiVertex b = MakeVertex(m, {x1, y0}, {u1, v0}, c, center, half, radius, shade);
    UiVertex d = MakeVertex(m, {x1, y1}, {u1, v1}, c, center, half, radius, shade);
    UiVertex e = MakeVertex(m, {x0, y1}, {u0, v1}, c, center, half, radius, shade);
    for (UiVertex* v : {&a, &b, &d, &e}) {
        v->fill = fill;
        v->fillDir = fillClockwise ? 1.0f : -1.0f;
    }
    mesh.Quad(tex, a, b, d, e);
}

}  // namespace engine
