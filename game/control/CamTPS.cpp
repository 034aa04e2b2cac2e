/*
 * Switches the rig between its virtual cameras by activating and deactivating their objects, and
 * drives the shake and speed zoom of the scene camera itself. Awake records the rest position and
 * field of view that the later calls work from, so it has to run before any shake or ramp. The two
 * speed ramps step themselves through delayed callbacks, and they share the scene camera's field
 * of view with SetFovBase.
 */
#include "game/control/CamTPS.h"

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/tween/Tweens.h"
#include "game/control/PlayerTPS.h"
#include "game/core/Game.h"

namespace game {

LUMBER_COMPONENT(CamTPS);

namespace {
constexpr float kFovStep = 0.1f;
constexpr float kFovStepTime = 0.01f;
constexpr float kFovBoost = 10;
}  // namespace

void CamTPS::Awake() {
    Cam::Awake();
    setCam(this);
    if (bvCamera) _basePos = bvCamera->transform().localPosition();
    if (engine::Camera* c = sceneCamera()) _fovBase = c->fieldOfView;
    _authoredFov = _fovBase;
    if (lockVCam) lockVCam->object().SetActive(false);
}

void CamTPS::Start() {
    if (PlayerTPS* p = player()) {
        SetPlayerCamTargetToFollow(&p->transform());
        if (lockVCam) {
            lockVCam->setFollow(&p->transform());
            lockVCam->setLookAt(p->forwardAnchor.get());
        }
    }
    // A change to any state but Win takes the win camera down; Win leaves it as SetWinCamera set
    // it.
    if (Game* g = game()) g->onStateChange().Add(this, [this](Game::States s) { HideWinCamera(static_cast<int>(s)); });
}

engine::Camera* CamTPS::sceneCamera() const { return bvCamera ? bvCamera->GetComponent<engine::Camera>() : nullptr; }

void CamTPS::SetLockedCamera(ITargetLockable* target) {
    if (lockVCam) lockVCam->object().SetActive(target != nullptr);
}

void CamTPS::SetCutsceneCamera(engine::Transform* cameraTarget) {
    if (!cutsceneVCam) return;
    if (!cameraTarget) {
        cutsceneVCam->object().SetActive(false);
        return;
    }
    cutsceneVCam->object().SetActive(true);
    cutsceneVCam->transform().SetPositionAndRotation(cameraTarget->position(), cameraTarget->rotation());
}

void CamTPS::SetPlayerCamTargetToFollow(engine::Transform* target) {
    _followTarget = target;
    if (playerVCam) playerVCam->setFollow(target);
}

void CamTPS::SetWinCamera(engine::Transform* target) {
    _winTarget = target;
    if (winVCamera) {
        winVCamera->setFollow(target);
        winVCamera->object().SetActive(true);
    }
}

// The virtual camera's own follow target wins; the stored one answers only on a rig without that
// camera.
engine::Transform* CamTPS::followTarget() const { return playerVCam ? playerVCam->follow() : _followTarget.get(); }
engine::Transform* CamTPS::winTarget() const { return winVCamera ? winVCamera->follow() : _winTarget.get(); }

void CamTPS::HideWinCamera(int gameState) {
    if (static_cast<Game::States>(gameState) != Game::States::Win && winVCamera) winVCamera->object().SetActive(false);
}

void CamTPS::CamShake(float duration, float strength) {
    if (!bvCamera) return;
    // The callback runs after the shake, when the camera object may already be gone; the Ref lets
    // it check first.
    engine::Ref<engine::SceneObject> camObj = bvCamera;
    // Shakes may overlap; each one puts the camera back where the rig keeps it.
    engine::Tweens::ShakePosition(bvCamera->transform(), duration, strength, 10, 90, true).OnComplete([this, camObj] {
        if (camObj) camObj->transform().setLocalPosition(_basePos);
    });
}

void CamTPS::SetFovBase(float fov) {
    // Needs the old base, so it runs before the assignment below. With base 60 and a ramp at 64, a
    // new base of 70 gives 74, still 4 above.
    if (engine::Camera* c = sceneCamera()) c->fieldOfView += fov - _fovBase;
    _fovBase = fov;
}

void CamTPS::BoostSpeed() {
    // The opposite ramp has to stop first, or both would keep stepping the same field of view
    // against each other.
    if (_normalRamp) StopRoutine(_normalRamp);
    _normalRamp = {};
    engine::Camera* c = sceneCamera();
    if (!c) return;
    // One step per call, then the method schedules itself again: from 60 up to 70 takes about 100
    // steps.
    c->fieldOfView += kFovStep;
    if (c->fieldOfView < _fovBase + kFovBoost)
        _boostRamp = InvokeCallback(kFovStepTime, [this] { BoostSpeed(); });
    else
        _boostRamp = {};
}

void CamTPS::NormalSpeed() {
    if (_boostRamp) StopRoutine(_boostRamp);
    _boostRamp = {};
    engine::Camera* c = sceneCamera();
    if (!c) return;
    c->fieldOfView -= kFovStep;
    // Compares with the current base, so a SetFovBase during the ramp also moves the point where
    // it stops.
    if (c->fieldOfView > _fovBase)
        _normalRamp = InvokeCallback(kFovStepTime, [this] { NormalSpeed(); });
    else
        _normalRamp = {};
}

engine::Tween CamTPS::DoFov(engine::VirtualCamera& vcam, float newFov, float duration) {
    // Both tween callbacks hold this Ref, so they do nothing harmful to a lens destroyed in
    // mid-tween: reads give 0 and writes are skipped.
    engine::Ref<engine::VirtualCamera> v = &vcam;
    return engine::Tweens::To(
        vcam, [v] { return v ? v->fieldOfView : 0.0f; },
        [v](float f) {
            if (v) v->fieldOfView = f;
        },
        newFov, duration);
}

}  // namespace game
