#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/render/Ray.h"

namespace engine {

/// Extra buffers a camera asks the renderer for.
enum class DepthTextureMode { None = 0, Depth = 1 };

/// A perspective view of the scene from its object's transform (looking along +z).
/// Projection is pure math, so it works headless. Viewport points run from (0, 0) at
/// the bottom left to (1, 1) at the top right, with z the depth in front of the camera
/// in world units; screen points are the same in pixels.
class Camera : public Component {
public:
    /// Vertical field of view in degrees.
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    DepthTextureMode depthTextureMode = DepthTextureMode::None;
    /// Higher depth renders later (on top); the lowest enabled camera is the scene's main one.
    float depth = 0;

    template <class R>
    static void Reflect(R& r) {
        r.Field("fieldOfView", &Camera::fieldOfView)
            .Field("nearClipPlane", &Camera::nearClipPlane)
            .Field("farClipPlane", &Camera::farClipPlane)
            .Field("depth", &Camera::depth);
    }

    /// The camera that renders the scene: the first enabled camera on an object tagged
    /// "MainCamera", else the enabled camera of lowest depth; null when there is none.
    static Camera* main(const Scene& scene);

    float pixelWidth() const;
    float pixelHeight() const;
    /// Width over height of the screen.
    float aspect() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// The world point at viewport (x, y) and depth z in front of the camera.
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    /// Ray from the near plane through a screen point.
    Ray ScreenPointToRay(Vector2 screen) const;
    Ray ViewportPointToRay(Vector2 viewport) const;

    /// World to camera space (x right, y up, z forward, left-handed; no scale).
    Matrix4x4 worldToCameraMatrix() const;
    /// Camera space to OpenGL clip space (the z flip is folded in here).
    Matrix4x4 projectionMatrix() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
