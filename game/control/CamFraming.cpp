#include "game/control/CamFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Screen.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/arena/Bridge.h"
#include "game/arena/Map.h"
#include "game/arena/MapZone.h"
#include "game/arena/PlankSpawner.h"
#include "game/arena/TeamPlayer.h"
#include "game/arena/TeamSetter.h"
#include "game/control/CamTPS.h"
#include "game/control/PlayerTPS.h"
#include "game/core/Game.h"

namespace game {

LUMBER_COMPONENT(CamFraming);

using engine::Quaternion;
using engine::Vector3;

namespace {
constexpr std::size_t kMaxPads = 6;
constexpr float kMinDepth = 1.0f;
}  // namespace

float CamFraming::FovForAspect(float aspect) const {
    const CamTPS* rig = GetComponent<CamTPS>();
    float authored = rig ? rig->authoredFov() : 50.0f;
    if (aspect <= 0) return authored;
    float wanted = 2 * std::atan(std::tan(_minHorizontalFov * 0.5f * engine::Mathf::Deg2Rad) / aspect) *
                   engine::Mathf::Rad2Deg;
    return std::max(authored, std::min(_maxFov, wanted));
}

Vector3 CamFraming::Fit(const Vector3* points, std::size_t count, Quaternion rot, float fov, float aspect, float left,
                        float right, float bottom, float top, Vector3 anchor, float minDistance, float maxDistance) {
    const Vector3 R = rot * Vector3::right(), U = rot * Vector3::up(), F = rot * Vector3::forward();
    const float tY = std::tan(fov * 0.5f * engine::Mathf::Deg2Rad), tX = tY * aspect;
    const float lx = 2 * left - 1, hx = 2 * right - 1, ly = 2 * bottom - 1, hy = 2 * top - 1;
    // In the camera's basis the camera sits at (a, e, b); a point at (x, y, z) projects to
    // (x - a) / ((z - b) tX) across and (y - e) / ((z - b) tY) up. For a given depth b each
    // point bounds a and e to an interval, and the intervals only widen as b goes back.
    struct Range {
        float lowA, highA, lowE, highE, minDepth;
    };
    auto ranges = [&](float b) {
        Range r{-1e30f, 1e30f, -1e30f, 1e30f, 1e30f};
        for (std::size_t i = 0; i < count; ++i) {
            float x = Vector3::Dot(points[i], R), y = Vector3::Dot(points[i], U), z = Vector3::Dot(points[i], F) - b;
            r.lowA = std::max(r.lowA, x - hx * tX * z);
            r.highA = std::min(r.highA, x - lx * tX * z);
            r.lowE = std::max(r.lowE, y - hy * tY * z);
            r.highE = std::min(r.highE, y - ly * tY * z);
            r.minDepth = std::min(r.minDepth, z);
        }
        return r;
    };
    auto fits = [&](float b) {
        Range r = ranges(b);
        return r.lowA <= r.highA && r.lowE <= r.highE && r.minDepth >= kMinDepth;
    };
    const float za = Vector3::Dot(anchor, F);
    float nearB = za - minDistance, farB = za - maxDistance;
    float b = farB;
    if (fits(nearB)) {
        b = nearB;
    } else if (fits(farB)) {
        // Closest depth that still fits.
        float lo = farB, hi = nearB;
        for (int i = 0; i < 32; ++i) {
            float mid = 0.5f * (lo + hi);
            (fits(mid) ? lo : hi) = mid;
        }
        b = lo;
    }
    Range r = ranges(b);
    // Centred across; spare height goes above the items, to show the way ahead.
    float a = 0.5f * (r.lowA + r.highA);
    float e = r.lowE <= r.highE ? r.highE : 0.5f * (r.lowE + r.highE);
    return R * a + U * e + F * b;
}

MapZone* CamFraming::ZoneOfRacer() const {
    PlayerTPS* p = player();
    TeamPlayer* tp = p ? p->teamPlayer() : nullptr;
    if (tp && tp->currentMapZone()) return tp->currentMapZone();
    Game* g = game();
    Map* map = g ? g->map() : nullptr;
    if (!p || !map) return nullptr;
    // Before the first zone trigger: the zone whose ground the racer stands on.
    Vector3 at = p->transform().position();
    MapZone* best = nullptr;
    for (const auto& z : map->mapZones) {
        if (!z) continue;
        Vector3 d = at - z->zoneCenter();
        if (std::fabs(d.x) <= z->zoneWidth() * 0.5f && std::fabs(d.z) <= z->zoneDepth() * 0.5f) return z.get();
        if (!best || z->zoneNumber < best->zoneNumber) best = z.get();
    }
    return best;
}

void CamFraming::CollectPoints(MapZone& zone) {
    _pointCount = 0;
    auto add = [this](Vector3 p) {
        if (_pointCount < kMaxPoints) points_[_pointCount++] = p;
    };
    PlayerTPS* p = player();
    const Vector3 racer = p->transform().position();
    const TeamPlayer* tp = p->teamPlayer();
    const Team team = tp ? tp->team() : Team::None;
    add(racer);
    add(racer + Vector3{0, _stackHeight, 0});
    // The island's width, level with the racer.
    const Vector3 c = zone.zoneCenter(), zr = zone.transform().right(), zf = zone.transform().forward();
    const Vector3 across = c + zf * Vector3::Dot(racer - c, zf);
    add(across + zr * (zone.zoneWidth() * 0.5f));
    add(across - zr * (zone.zoneWidth() * 0.5f));
    // The nearest pads of the racer's colour.
    std::array<const PlankSpawner*, kMaxPads> pads{};
    std::array<float, kMaxPads> padDist{};
    std::size_t padCount = 0, wanted = std::min<std::size_t>(kMaxPads, static_cast<std::size_t>(std::max(0, _padsInView)));
    for (const auto& s : zone.plankSpawners()) {
        if (!s || !s->teamSetter() || s->teamSetter()->team() != team) continue;
        float d = Vector3::Distance(s->transform().position(), racer);
        std::size_t i = padCount < wanted ? padCount++ : wanted;
        if (i == wanted && (wanted == 0 || d >= padDist[wanted - 1])) continue;
        if (i == wanted) i = wanted - 1;
        while (i > 0 && padDist[i - 1] > d) {
            pads[i] = pads[i - 1];
            padDist[i] = padDist[i - 1];
            --i;
        }
        pads[i] = s.get();
        padDist[i] = d;
    }
    for (std::size_t i = 0; i < padCount; ++i) add(pads[i]->transform().position());
    // The head of the racer's nearest unfinished bridge and its next slot.
    const Bridge* next = nullptr;
    float nextDist = 0;
    for (const auto& b : zone.bridges()) {
        if (!b || b->team() != team || b->IsFull()) continue;
        float d = Vector3::Distance(b->transform().position(), racer);
        if (!next || d < nextDist) {
            next = b.get();
            nextDist = d;
        }
    }
    if (next) {
        const engine::Transform& bt = next->transform();
        add(bt.position());
        add(bt.position() + bt.forward() * (next->_plankSteps * static_cast<float>(next->plankCount() + 1)));
    }
}

float CamFraming::ViewBottom() {
    engine::RectTransform* c = _controls.get();
    if (!c || !c->object().activeInHierarchy()) return _viewBottom;
    // Lay the canvases out for the current screen first: the framing may run before the
    // input pass of a resized window has done so.
    engine::EventSystem::Of(scene()).UpdateCanvases(scene());
    const engine::Vector2 screen = engine::Screen::Size(scene());
    if (screen.y <= 0) return _viewBottom;
    const engine::Rect r = c->rect();
    const float top = c->transform().TransformPoint({0, r.y + r.height, 0}).y;
    return std::clamp(top / screen.y + 0.08f, _viewBottom, _viewTop - 0.3f);
}

bool CamFraming::ComputeOffsets() {
    CamTPS* rig = GetComponent<CamTPS>();
    PlayerTPS* p = player();
    MapZone* zone = ZoneOfRacer();
    if (!rig || !rig->playerVCam || !p || !zone) return false;
    engine::VirtualCamera& vcam = *rig->playerVCam;
    const engine::Vector2 screen = engine::Screen::Size(scene());
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    const float fov = FovForAspect(aspect);
    rig->SetFovBase(fov);
    _framedAspect = aspect;
    _framedZone = zone;
    CollectPoints(*zone);
    const Vector3 racer = p->transform().position();
    const Quaternion rot = vcam.transform().rotation();
    const float bottom = ViewBottom();
    _wideOffset = Fit(points_.data(), _pointCount, rot, fov, aspect, _viewLeft, _viewRight, bottom, _viewTop, racer,
                      _minDistance, _maxDistance) -
                  racer;
    // Close in: only the racer and its tower have to fit, as low as the controls allow.
    const Vector3 near[] = {racer, racer + Vector3{0, _stackHeight, 0}};
    _playOffset = Fit(near, 2, rot, fov, aspect, _viewLeft, _viewRight, bottom, _viewTop, racer, _playDistance,
                      _playDistance) -
                  racer;
    return true;
}

void CamFraming::ApplyOffset(bool snap) {
    CamTPS* rig = GetComponent<CamTPS>();
    PlayerTPS* p = player();
    if (!rig || !rig->playerVCam || !p) return;
    engine::VirtualCamera& vcam = *rig->playerVCam;
    vcam.followOffset = Vector3::Lerp(_wideOffset, _playOffset, engine::EaseValue(_ease, _closeness));
    vcam.useFollowOffset = true;
    if (snap) vcam.transform().setPosition(p->transform().position() + vcam.followOffset);
}

void CamFraming::Reframe(bool snap, float hold, bool releaseOnMove) {
    if (!ComputeOffsets()) return;
    if (snap) _closeness = 0;
    _holdLeft = hold;
    _releaseOnMove = releaseOnMove;
    _holdFrom = player()->transform().position();
    ApplyOffset(snap);
}

void CamFraming::Advance(float dt) {
    if (_holdLeft > 0 && _releaseOnMove) {
        Vector3 moved = player()->transform().position() - _holdFrom;
        moved.y = 0;
        if (moved.magnitude() > _releaseDistance) _holdLeft = 0;
    }
    // Time left over by one stage goes on to the next, so every frame rate takes the
    // same path: back off to the island's view, hold it, then ease in.
    for (float t = dt; t > 0;) {
        if (_holdLeft > 0 && _closeness > 0) {
            const float need = _closeness * _easeOutTime;
            if (t >= need) {
                t -= need;
                _closeness = 0;
            } else {
                _closeness -= t / _easeOutTime;
                t = 0;
            }
        } else if (_holdLeft > 0) {
            const float use = std::min(t, _holdLeft);
            _holdLeft -= use;
            t -= use;
        } else if (_closeness < 1) {
            const float need = (1 - _closeness) * _easeInTime;
            if (t >= need) {
                t -= need;
                _closeness = 1;
            } else {
                _closeness += t / _easeInTime;
                t = 0;
            }
        } else {
            break;
        }
    }
    ApplyOffset(false);
}

void CamFraming::Start() {
    if (Game* g = game()) {
        // The map and the racer are set up by the state change; frame after the frame's updates.
        g->onStateChange().Add(this, [this](Game::States s) {
            if (s == Game::States::Home || s == Game::States::Playing) _pending = true;
            if (s == Game::States::Lose) _pendingResult = true;
        });
    }
}

void CamFraming::FrameResult() {
    CamTPS* rig = GetComponent<CamTPS>();
    PlayerTPS* p = player();
    if (!rig || !rig->playerVCam || !p) return;
    engine::VirtualCamera& vcam = *rig->playerVCam;
    const engine::Vector2 screen = engine::Screen::Size(scene());
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    const Vector3 racer = p->transform().position();
    _pointCount = 0;
    points_[_pointCount++] = racer;
    points_[_pointCount++] = racer + Vector3{0, _stackHeight, 0};
    Vector3 at = Fit(points_.data(), _pointCount, vcam.transform().rotation(), rig->fovBase(), aspect, _viewLeft,
                     _viewRight, _resultViewBottom, _resultViewTop, racer, _minDistance, _maxDistance);
    vcam.followOffset = at - racer;
    vcam.useFollowOffset = true;
}

void CamFraming::LateUpdate() {
    if (_pendingResult) {
        _pendingResult = false;
        FrameResult();
    }
    if (_pending) {
        _pending = false;
        Reframe(true, _establishTime, true);
        return;
    }
    Game* g = game();
    if (!g || g->state() != Game::States::Playing || !player()) return;
    const engine::Vector2 screen = engine::Screen::Size(scene());
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    if (std::fabs(aspect - _framedAspect) > 1e-3f) {
        // A new window shape: the same moment of the ease, framed for the new screen.
        if (ComputeOffsets()) ApplyOffset(true);
        return;
    }
    MapZone* zone = ZoneOfRacer();
    // A new island: back off to show it (the win zone keeps the play framing).
    if (zone && zone != _framedZone.get() && !zone->isWinZone) Reframe(false, _islandHoldTime, false);
    Advance(scene().time().deltaTime());
}

}  // namespace game
