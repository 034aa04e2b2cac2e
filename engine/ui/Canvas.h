#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

class Camera;
class Graphic;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

/// Root of a UI tree. A screen-space canvas covers the screen (its size is the screen
/// divided by the scale factor, see CanvasScaler) and places its elements in screen
/// pixels; a world-space canvas sits in the scene at its transform and is drawn with
/// the camera. Elements draw in hierarchy order; canvases by `sortingOrder`.
class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;

    template <class R>
    static void Reflect(R& r) {
        r.Field("renderMode", &Canvas::renderMode)
            .Field("sortingOrder", &Canvas::sortingOrder)
            .Field("worldCamera", &Canvas::worldCamera_);
    }

    /// Camera of a world-space canvas (the scene's main camera when unset).
    Camera* worldCamera() const;
    void setWorldCamera(Camera* c);
    /// Canvas units to screen pixels (set from the CanvasScaler, 1 without one).
    float scaleFactor() const { return scaleFactor_; }
    bool isRootCanvas() const;
    bool isWorldSpace() const { return renderMode == RenderMode::WorldSpace; }
    /// The camera that hit tests and local-point conversions need (null on screen canvases).
    const Camera* eventCamera() const { return isWorldSpace() ? worldCamera() : nullptr; }

    /// Sizes the canvas to the screen and lays out every element below; refreshes the
    /// draw list. The UI system calls it before events and before drawing.
    void UpdateLayout();
    /// Graphics to draw, in order (valid after UpdateLayout).
    const std::vector<Graphic*>& graphics() const { return graphics_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Collect(Transform& t);

    Ref<Camera> worldCamera_;
    float scaleFactor_ = 1;
    std::vector<Graphic*> graphics_;
};

/// Sorts canvases for drawing: by sorting order, then registration order (insertion sort,
/// so no allocation).
void SortCanvases(std::vector<Canvas*>& canvases);

}  // namespace engine

LUMBER_ENUM_NAMES(engine::RenderMode, {engine::RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
                  {engine::RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"},
                  {engine::RenderMode::WorldSpace, "WorldSpace"});
