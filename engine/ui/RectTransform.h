#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Rect.h"

namespace engine {

class Camera;

/// Layout of a UI element inside its parent's rectangle. The anchors are fractions of
/// the parent's rectangle; the pivot is the fraction of the element's own rectangle that
/// sits at `anchoredPosition` from the anchors' reference point. The object's Transform
/// holds the resulting local position (in the parent's units, from the parent's pivot),
/// so moving or tweening the transform moves the element too.
class RectTransform : public Component {
public:
    template <class R>
    static void Reflect(R& r) {
        r.Field("anchorMin", &RectTransform::anchorMin_)
            .Field("anchorMax", &RectTransform::anchorMax_)
            .Field("pivot", &RectTransform::pivot_)
            .Field("anchoredPosition", &RectTransform::anchoredPosition_)
            .Field("sizeDelta", &RectTransform::sizeDelta_);
    }

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    void setAnchorMin(Vector2 v);
    void setAnchorMax(Vector2 v);
    void setPivot(Vector2 v);

    /// Pivot position relative to the anchors' reference point.
    Vector2 anchoredPosition() const;
    void setAnchoredPosition(Vector2 p);
    /// Size beyond the span of the anchors (the full size when both anchors coincide).
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vector2 s);
    /// Lower-left corner relative to the lower-left anchor.
    Vector2 offsetMin() const;
    void setOffsetMin(Vector2 v);
    /// Upper-right corner relative to the upper-right anchor.
    Vector2 offsetMax() const;
    void setOffsetMax(Vector2 v);
    /// Convenience: sizeDelta for point anchors.
    void SetSizeWithCurrentAnchors(Vector2 size);

    /// The element's rectangle in its own local units, relative to its pivot.
    Rect rect() const;
    /// The parent's rectangle (the screen for a canvas root).
    Rect parentRect() const;
    RectTransform* parentRectTransform() const;

    /// Converts a screen point into this rectangle's local space (relative to the pivot).
    /// `camera` is null for screen-space canvases; for world-space ones it casts a ray onto
    /// the rectangle's plane. Returns false when the ray misses the plane.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    /// True when the screen point falls inside the rectangle.
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera);

    /// Writes the layout into the transform's local position (the canvas calls it each frame).
    void ApplyLayout();

    void Awake() override;

private:
    friend class Canvas;
    Vector2 AnchorReference() const;
    void PullFromTransform() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    mutable Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100, 100};
    // Local position last written, to notice when someone moved the transform.
    mutable Vector2 written_;
    mutable bool hasWritten_ = false;
    // Set on a canvas root: the size comes from the screen, not from a parent.
    bool rootOverride_ = false;
    Rect rootRect_;
};

}  // namespace engine
