#pragma once

namespace engine {

class Camera;
class Scene;
class UiMesh;

/// What has UI to draw (the UI's event system registers itself with the RenderWorld).
/// The renderer asks for the UI once per frame, after the scene, with the camera it drew.
class UiDrawSource {
public:
    /// Lays the UI out and appends its quads to `mesh` in drawing order: screen canvases,
    /// and world canvases seen through `camera` (null when there is no camera).
    virtual void FillUiMesh(Scene& scene, UiMesh& mesh, const Camera* camera) = 0;

protected:
    ~UiDrawSource() = default;
};

}  // namespace engine
