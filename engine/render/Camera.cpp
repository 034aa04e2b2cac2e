/*
 * Converts points between world, viewport and screen space, and builds the matching view and
 * projection matrices. Screen conversions go through viewport space, and everything is computed on
 * demand from the transform, the public fields and the current screen size, with nothing cached.
 * Enabling and disabling a camera adds it to and removes it from the scene's RenderWorld, where
 * main() looks for candidates.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"

namespace engine {

LUMBER_COMPONENT(Camera);

Camera* Camera::main(const Scene& scene) {
    RenderWorld* w = scene.GetSystem<RenderWorld>();
    if (!w) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : w->cameras()) {
        if (!c->isActiveAndEnabled()) continue;
        // A tagged camera ends the search at once, whatever its depth.
        if (c->object().CompareTag("MainCamera")) return c;
        // The strict comparison keeps the earlier camera in the list when depths are equal.
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

float Camera::pixelWidth() const { return Screen::Size(scene()).x; }
float Camera::pixelHeight() const { return Screen::Size(scene()).y; }
float Camera::aspect() const {
    Vector2 s = Screen::Size(scene());
    // A screen without height counts as square, which avoids a division by zero.
    return s.y > 0 ? s.x / s.y : 1.0f;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    // Undoes the translation, then the rotation; the object's scale plays no part.
    Vector3 local = Quaternion::Inverse(transform().rotation()) * (world - transform().position());
    float t = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    float z = local.z;
    // A point on the camera plane has no projection; keep it finite.
    float dz = std::fabs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z;
    // Dividing by depth times the half-angle tangent puts the view's edges at -1 and 1. With a 60
    // degree field of view and depth 10, the top edge is at y = 5.77, which gives 1 here and 1 in
    // the viewport.
    float x = local.x / (dz * t * aspect());
    float y = local.y / (dz * t);
    // The original z is returned, not the clamped one, so a negative z tells callers that the
    // point is behind the camera.
    return {x * 0.5f + 0.5f, y * 0.5f + 0.5f, z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    float t = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    // Inverse of WorldToViewportPoint: 0..1 goes back to -1..1, then scales with depth. At v.z = 0
    // every viewport position collapses onto the camera's position.
    Vector3 local{(v.x * 2 - 1) * t * aspect() * v.z, (v.y * 2 - 1) * t * v.z, v.z};
    return transform().position() + transform().rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Vector2 size = Screen::Size(scene());
    return {s.x / size.x, s.y / size.y, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Vector2 size = Screen::Size(scene());
    return {v.x * size.x, v.y * size.y, v.z};
}

Ray Camera::ViewportPointToRay(Vector2 v) const {
    // Two points at the same viewport position, one unit of depth apart, give the direction; the
    // ray starts on the near plane, not at the camera.
    Vector3 nearPoint = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    Vector3 farPoint = ViewportToWorldPoint({v.x, v.y, nearClipPlane + 1});
    return {nearPoint, (farPoint - nearPoint).normalized()};
}

Ray Camera::ScreenPointToRay(Vector2 s) const {
    Vector3 v = ScreenToViewportPoint({s.x, s.y, 0});
    return ViewportPointToRay({v.x, v.y});
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // Unit scale keeps this in step with WorldToViewportPoint, which ignores the object's scale
    // too.
    return Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    float f = 1.0f / std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    float n = nearClipPlane, fa = farClipPlane;
    Matrix4x4 p;
    for (auto& col : p.m)
        for (float& e : col) e = 0;
    // Left-handed camera space (z forward) straight into GL clip space.
    p.m[0][0] = f / aspect();
    p.m[1][1] = f;
    // The first index is the column. Together with the 1 that copies z into w, these terms map z =
    // n to -n / n = -1 and z = fa to fa / fa = 1 after the perspective divide.
    p.m[2][2] = (fa + n) / (fa - n);
    p.m[2][3] = 1;
    p.m[3][2] = -2 * fa * n / (fa - n);
    return p;
}

void Camera::OnEnable() { RenderWorld::Of(scene()).Add(this); }
void Camera::OnDisable() { RenderWorld::Of(scene()).Remove(this); }

}  // namespace engine
