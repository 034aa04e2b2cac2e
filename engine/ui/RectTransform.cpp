/*
 * Works out a UI element's rectangle from its parent's and keeps anchoredPosition_ in step with
 * the Transform's local position. Rectangles are computed on request by walking up the parents,
 * while the position is stored on both sides. written_ holds the position they last agreed on:
 * PullFromTransform() takes a difference as an outside move and folds it into anchoredPosition_,
 * then ApplyLayout() writes the result back. Setters that change anchors or pivot pull first,
 * because the change shifts the reference point the pull measures from.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace engine {

LUMBER_COMPONENT(RectTransform);

void RectTransform::Awake() { ApplyLayout(); }

RectTransform* RectTransform::parentRectTransform() const {
    Transform* p = transform().parent();
    return p ? p->object().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::parentRect() const {
    if (RectTransform* p = parentRectTransform()) return p->rect();
    Vector2 s = Screen::Size(scene());
    // Without a parent rectangle the screen is used, centred on the origin: 1920 x 1080 has its
    // lower-left corner at (-960, -540).
    return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}

Rect RectTransform::rect() const {
    if (rootOverride_) return rootRect_;
    Rect pr = parentRect();
    // Anchors 0 and 1 stretch with the parent: a parent 800 wide and a sizeDelta of -20 give 780.
    float w = pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
    float h = pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
    // The pivot is the local origin, so a width of 100 with pivot 0.25 starts at x = -25.
    return {-pivot_.x * w, -pivot_.y * h, w, h};
}

Vector2 RectTransform::AnchorReference() const {
    if (rootOverride_) return {0, 0};
    Rect pr = parentRect();
    // The reference point lies between the two anchors at the pivot's fraction: anchors 0 and 1
    // with pivot 0.5 give the parent's middle.
    Vector2 a{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
              anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

void RectTransform::PullFromTransform() const {
    // Until the first write there is no agreed position to compare with, so the stored
    // anchoredPosition_ wins over the transform.
    if (!hasWritten_ || rootOverride_) return;
    Vector3 lp = transform().localPosition();
    if (lp.x != written_.x || lp.y != written_.y) {
        Vector2 ref = AnchorReference();
        anchoredPosition_ = {lp.x - ref.x, lp.y - ref.y};
        written_ = {lp.x, lp.y};
    }
}

void RectTransform::ApplyLayout() {
    if (rootOverride_) return;
    PullFromTransform();
    Vector2 ref = AnchorReference();
    Vector2 want = ref + anchoredPosition_;
    Vector3 lp = transform().localPosition();
    if (lp.x != want.x || lp.y != want.y) transform().setLocalPosition({want.x, want.y, lp.z});
    written_ = want;
    hasWritten_ = true;
}

void RectTransform::setAnchorMin(Vector2 v) {
    PullFromTransform();
    anchorMin_ = v;
    ApplyLayout();
}
void RectTransform::setAnchorMax(Vector2 v) {
    PullFromTransform();
    anchorMax_ = v;
    ApplyLayout();
}
void RectTransform::setPivot(Vector2 v) {
    PullFromTransform();
    pivot_ = v;
    ApplyLayout();
}

Vector2 RectTransform::anchoredPosition() const {
    PullFromTransform();
    return anchoredPosition_;
}

void RectTransform::setAnchoredPosition(Vector2 p) {
    // The transform holds nothing newer than this value.
    Vector3 lp = transform().localPosition();
    // Marks the current position as already seen; otherwise the pull inside ApplyLayout() could
    // replace p with an earlier outside move.
    written_ = {lp.x, lp.y};
    hasWritten_ = true;
    anchoredPosition_ = p;
    ApplyLayout();
}

void RectTransform::setSizeDelta(Vector2 s) {
    PullFromTransform();
    sizeDelta_ = s;
    ApplyLayout();
}

Vector2 RectTransform::offsetMin() const {
    Vector2 ap = anchoredPosition();
    return {ap.x - sizeDelta_.x * pivot_.x, ap.y - sizeDelta_.y * pivot_.y};
}
Vector2 RectTransform::offsetMax() const {
    Vector2 ap = anchoredPosition();
    return {ap.x + sizeDelta_.x * (1 - pivot_.x), ap.y + sizeDelta_.y * (1 - pivot_.y)};
}
// The opposite corner is read first and stays fixed, so this resizes as well as moves. With
// offsets -50 and 50 and a centred pivot, setting the minimum to -30 gives size 80 and position
// 10.
void RectTransform::setOffsetMin(Vector2 v) {
    Vector2 mx = offsetMax();
    sizeDelta_ = mx - v;
    anchoredPosition_ = {v.x + sizeDelta_.x * pivot_.x, v.y + sizeDelta_.y * pivot_.y};
    setAnchoredPosition(anchoredPosition_);
}
void RectTransform::setOffsetMax(Vector2 v) {
    Vector2 mn = offsetMin();
    sizeDelta_ = v - mn;
    anchoredPosition_ = {mn.x + sizeDelta_.x * pivot_.x, mn.y + sizeDelta_.y * pivot_.y};
    setAnchoredPosition(anchoredPosition_);
}

void RectTransform::SetSizeWithCurrentAnchors(Vector2 size) {
    Rect pr = parentRect();
    // Subtracts what the anchors already span, so rect() comes out at the requested size: 300 in a
    // parent 800 wide with anchors 0 and 1 needs a sizeDelta of -500.
    setSizeDelta({size.x - pr.width * (anchorMax_.x - anchorMin_.x), size.y - pr.height * (anchorMax_.y - anchorMin_.y)});
}

bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                       const Camera* camera, Vector2& localPoint) {
    const Transform& t = rect.transform();
    if (!camera) {
        // Screen-space canvases place their elements in screen pixels.
        Vector3 l = t.InverseTransformPoint({screenPoint.x, screenPoint.y, t.position().z});
        localPoint = {l.x, l.y};
        return true;
    }
    Ray ray = camera->ScreenPointToRay(screenPoint);
    Vector3 n = t.forward();
    float denom = Vector3::Dot(n, ray.direction);
    // A ray nearly parallel to the plane has no usable crossing, and a negative d below means the
    // plane is behind the ray's origin. Either way localPoint is left untouched.
    if (std::fabs(denom) < 1e-6f) return false;
    float d = Vector3::Dot(t.position() - ray.origin, n) / denom;
    if (d < 0) return false;
    Vector3 l = t.InverseTransformPoint(ray.GetPoint(d));
    localPoint = {l.x, l.y};
    return true;
}

bool RectTransform::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
    Vector2 l;
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, l) && rect.rect().Contains(l);
}

}  // namespace engine
