#pragma once
#include <array>
#include <cstddef>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/tween/EaseNames.h"
#include "game/core/BVBehaviour.h"

namespace engine {
class RectTransform;
class VirtualCamera;
}

namespace game {

class CamTPS;
class Game;
class MapZone;

/// Frames the race from the map's data. When a level starts, and again when the user's
/// racer reaches a new island, it shows the whole island: the player camera (keeping its
/// authored pitch and heading) backs off until the island's width, the nearest pads of
/// the racer's colour, the head of its next bridge and the racer with a full stack all
/// fit inside the free part of the screen. After a short hold (at a level's start, also
/// as soon as the racer moves) it eases in to play distance, where the racer and its
/// stack are big enough to read, the racer low on the screen with the way ahead above.
/// The vertical field of view widens on narrow (portrait) screens so that the view
/// across does not shrink to a slit; a new window shape reframes at once.
/// Lives next to CamTPS on the camera rig and drives the player camera's follow offset.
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
    /// Depth of the racer in front of the camera (metres) once it has eased in.
    float _playDistance = 16;
    /// The island's view holds this long at a level's start, unless the racer first
    /// moves more than `_releaseDistance` (metres) from where it stood.
    float _establishTime = 1.6f;
    float _releaseDistance = 0.5f;
    /// The same hold on reaching a new island, counted once the camera has backed off.
    float _islandHoldTime = 0.9f;
    /// Durations (seconds of game time) of the moves in to play distance and back out to
    /// an island's view, and the curve of both.
    float _easeInTime = 1.2f;
    float _easeOutTime = 0.6f;
    engine::Ease _ease = engine::Ease::InOutSine;
    /// After a lost race the player camera moves in and shows the racer in this band of
    /// the screen's height, clear of the result card below it.
    float _resultViewBottom = 0.6f;
    float _resultViewTop = 0.92f;

    /// Vertical field of view for a screen of this aspect (width / height).
    float FovForAspect(float aspect) const;
    /// Shows the racer's current zone whole and holds it for `hold` seconds before easing
    /// in (`releaseOnMove`: or until the racer moves); `snap` puts the camera there at once.
    void Reframe(bool snap, float hold, bool releaseOnMove);
    /// 0 while the island's view shows, 1 at play distance, in between while easing.
    float closeness() const { return _closeness; }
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
        r.Field("_playDistance", &CamFraming::_playDistance, engine::kSizeRange);
        r.Field("_establishTime", &CamFraming::_establishTime, engine::kSizeRange);
        r.Field("_releaseDistance", &CamFraming::_releaseDistance, engine::kSizeRange);
        r.Field("_islandHoldTime", &CamFraming::_islandHoldTime, engine::kSizeRange);
        r.Field("_easeInTime", &CamFraming::_easeInTime, engine::kSizeRange);
        r.Field("_easeOutTime", &CamFraming::_easeOutTime, engine::kSizeRange);
        r.Field("_ease", &CamFraming::_ease);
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
    /// Works out the island's and the play framing for the current screen and zone.
    bool ComputeOffsets();
    /// Moves the hold and the ease on by `dt` and sets the follow offset they give.
    void Advance(float dt);
    void ApplyOffset(bool snap);

    std::array<engine::Vector3, kMaxPoints> points_{};
    std::size_t _pointCount = 0;
    engine::Ref<MapZone> _framedZone;
    float _framedAspect = 0;
    engine::Vector3 _wideOffset;
    engine::Vector3 _playOffset;
    float _closeness = 0;
    float _holdLeft = 0;
    bool _releaseOnMove = false;
    engine::Vector3 _holdFrom;
    bool _pending = true;
    bool _pendingResult = false;
};

}  // namespace game
