/*
 * Lays out a UI tree and gathers its graphics in drawing order. Enabling a canvas registers it
 * with the scene's EventSystem, which sorts the root canvases and calls UpdateLayout on them.
 * UpdateLayout settles the root rectangle and scale before Collect walks down the hierarchy and
 * rebuilds the draw list.
 */
#include "engine/ui/Canvas.h"

#include <utility>

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

LUMBER_COMPONENT(Canvas);

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) object().AddComponent<RectTransform>();
    graphics_.reserve(64);
}

void Canvas::OnEnable() { EventSystem::Of(scene()).Add(this); }
void Canvas::OnDisable() { EventSystem::Of(scene()).Remove(this); }

Camera* Canvas::worldCamera() const {
    if (Camera* c = worldCamera_.get()) return c;
    return Camera::main(scene());
}

bool Canvas::isRootCanvas() const {
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (p->object().GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::UpdateLayout() {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    if (!isWorldSpace() && isRootCanvas()) {
        Vector2 screen = Screen::Size(scene());
        const CanvasScaler* scaler = GetComponent<CanvasScaler>();
        scaleFactor_ = scaler ? scaler->ComputeScale(screen) : 1.0f;
        if (scaleFactor_ <= 0) scaleFactor_ = 1;
        // A 1080 x 1920 screen at scale 1.5 gives a 720 x 1280 canvas; with the pivot in the
        // centre, its rectangle starts at (-360, -640).
        Vector2 size = screen / scaleFactor_;
        rt->rootOverride_ = true;
        rt->pivot_ = {0.5f, 0.5f};
        rt->rootRect_ = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
        rt->sizeDelta_ = size;
        // Elements of a screen canvas live in screen pixels: the root maps units to pixels.
        Transform& t = transform();
        Vector3 pos{screen.x * 0.5f, screen.y * 0.5f, 0};
        Vector3 scale{scaleFactor_, scaleFactor_, scaleFactor_};
        if (t.position() != pos) t.setPosition(pos);
        if (t.rotation() != Quaternion::identity()) t.setRotation(Quaternion::identity());
        if (t.lossyScale() != scale) {
            // Local scale is relative to the parent, so a wanted 1.5 under a parent scaled by 2 is
            // stored as 0.75.
            Vector3 parentScale = t.parent() ? t.parent()->lossyScale() : Vector3::one();
            t.setLocalScale({scale.x / parentScale.x, scale.y / parentScale.y, scale.z / parentScale.z});
        }
    } else {
        scaleFactor_ = 1;
    }
    graphics_.clear();
    Collect(transform());
}

void Canvas::Collect(Transform& t) {
    SceneObject& o = t.object();
    // An inactive object cuts off its whole subtree, which then gets neither layout nor drawing.
    if (!o.activeInHierarchy()) return;
    if (&t != &transform())
        if (RectTransform* r = o.GetComponent<RectTransform>()) r->ApplyLayout();
    // Parents are added before their children, so children draw over them.
    for (auto& c : o.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) graphics_.push_back(g);
    for (Transform* child : t.children()) Collect(*child);
}

void SortCanvases(std::vector<Canvas*>& v) {
    for (std::size_t i = 1; i < v.size(); ++i) {
        Canvas* x = v[i];
        std::size_t j = i;
        // World-space canvases draw first, beneath every screen-space one.
        auto key = [](const Canvas* c) { return std::pair<int, int>(c->isWorldSpace() ? 0 : 1, c->sortingOrder); };
        // Strictly greater keeps equal keys in their incoming order. World space comes first in
        // the key: a world canvas with order 10 still sorts before a screen canvas with order 0.
        while (j > 0 && key(v[j - 1]) > key(x)) {
            v[j] = v[j - 1];
            --j;
        }
        v[j] = x;
    }
}

void Canvas::setWorldCamera(Camera* c) { worldCamera_ = c; }

}  // namespace engine
