#pragma once
#include <array>
#include <cstddef>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/core/BVBehaviour.h"

namespace engine {
class RectTransform;
class VirtualCamera;
}

namespace game {

class CamTPS;
class Game;
class MapZone;

/// Frames the race from the map's data: whenever a level starts, the user's racer enters
/// a new zone or the window changes shape, it places the player camera (keeping its
/// authored pitch and heading) so that the island's width, the nearest pads of the
/// racer's colour, the head of its next bridge and the racer with a full stack all fit
/// inside the free part of the screen. The vertical field of view widens on narrow
/// (portrait) screens so that the view across does not shrink to a slit.
/// Lives next to CamTPS on the camera rig; the follow offset it sets is kept while racing.
class CamFraming : public BVBehaviour {
public:
    /// Part of the viewport (0..1) the framed items must stay in: the bottom is left to
    /// the joystick and buttons, the top to the level label.
    float _viewLeft = 0.02f;
    float _viewRight = 0.98f;
    float _viewBottom = 0.3f;
    float _viewTop = 0.88f;
    /// On-screen controls (the joystick) the framed items stay above, whatever the
    /// screen's shape makes of their size.
    engine::Ref<engine::RectTransform> _controls;
    /// Pads of the racer's colour kept in view (the nearest ones).
    int _padsInView = 3;
    /// Height above the racer's feet of the top of a carried tower.
    float _stackHeight = 3.0f;
    /// The view across is kept at least this wide (degrees) by widening the vertical
    /// field of view, up to `_maxFov`.
    float _minHorizontalFov = 40;
    float _maxFov = 66;
    /// Camera distance from the racer (metres): close enough that the racer stays readable.
    float _minDistance = 12;
    float _maxDistance = 58;
    /// After a lost race the player camera moves in and shows the racer in this band of
    /// the screen's height, clear of the result card below it.
    float _resultViewBottom = 0.6f;
    float _resultViewTop = 0.92f;

    /// Vertical field of view for a screen of this aspect (width / height).
    float FovForAspect(float aspect) const;
    /// Places the player camera for the racer's current zone; `snap` moves it there at once.
    void Reframe(bool snap);
    /// Moves the player camera in on the racer alone, high on the screen (after a loss).
    void FrameResult();
    /// The points the last framing kept in view (for tools and tests).
    const engine::Vector3* framedPoints() const { return points_.data(); }
    std::size_t framedPointCount() const { return _pointCount; }

    void Start() override;
    void LateUpdate() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("_viewLeft", &CamFraming::_viewLeft);
        r.Field("_viewRight", &CamFraming::_viewRight);
        r.Field("_viewBottom", &CamFraming::_viewBottom);
        r.Field("_viewTop", &CamFraming::_viewTop);
        r.Field("_controls", &CamFraming::_controls);
        r.Field("_padsInView", &CamFraming::_padsInView);
        r.Field("_stackHeight", &CamFraming::_stackHeight);
        r.Field("_minHorizontalFov", &CamFraming::_minHorizontalFov);
        r.Field("_maxFov", &CamFraming::_maxFov);
        r.Field("_minDistance", &CamFraming::_minDistance);
        r.Field("_maxDistance", &CamFraming::_maxDistance);
        r.Field("_resultViewBottom", &CamFraming::_resultViewBottom);
        r.Field("_resultViewTop", &CamFraming::_resultViewTop);
    }

    /// Camera position, for a camera of rotation `rot`, vertical field of view `fov` and
    /// `aspect`, that shows every point inside the view rectangle, as close as possible
    /// but with `anchor` (the racer) between `minDistance` and `maxDistance` deep.
    /// Spare height goes above the items. Best effort (the farthest allowed) when they
    /// cannot all fit.
    static engine::Vector3 Fit(const engine::Vector3* points, std::size_t count, engine::Quaternion rot, float fov,
                               float aspect, float left, float right, float bottom, float top, engine::Vector3 anchor,
                               float minDistance, float maxDistance);

private:
    static constexpr std::size_t kMaxPoints = 16;
    MapZone* ZoneOfRacer() const;
    /// Lowest part of the viewport (0..1) the framed items may use.
    float ViewBottom();
    void CollectPoints(MapZone& zone);

    std::array<engine::Vector3, kMaxPoints> points_{};
    std::size_t _pointCount = 0;
    engine::Ref<MapZone> _framedZone;
    float _framedAspect = 0;
    bool _pending = true;
    bool _pendingResult = false;
};

}  // namespace game
