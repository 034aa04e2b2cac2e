#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"
#include "game/core/Cam.h"

namespace engine {
class Camera;
class VirtualCamera;
}  // namespace engine

namespace game {

class Game;
class ITargetLockable;

/// The third-person camera rig. Registers itself as the registry's `cam`. The scene
/// camera (`bvCamera`, under the CameraBrain's rig object so shakes are free to move
/// it) shows the live virtual camera of highest priority: the player camera always,
/// the lock, cutscene and win cameras over it while they are active.
class CamTPS : public Cam {
public:
    engine::Ref<engine::VirtualCamera> playerVCam;
    engine::Ref<engine::VirtualCamera> lockVCam;
    engine::Ref<engine::VirtualCamera> cutsceneVCam;
    /// Camera that frames the racer on the home screen (switched by Game).
    engine::Ref<engine::SceneObject> previewCharaCam;
    engine::Ref<engine::VirtualCamera> winVCamera;

    /// Lock camera up while `target` is set, down when it is null.
    void SetLockedCamera(ITargetLockable* target);
    /// Cutscene camera up at `cameraTarget`'s pose; null only takes it down.
    void SetCutsceneCamera(engine::Transform* cameraTarget);
    /// Follow this racer (none: the camera stays where it is).
    void SetPlayerCamTargetToFollow(engine::Transform* target);
    /// Win camera up, following the racer that reached the win zone.
    void SetWinCamera(engine::Transform* target);
    engine::Transform* followTarget() const;
    engine::Transform* winTarget() const;

    /// Shakes the scene camera around `_basePos` (strength = largest offset, world units);
    /// it is put back exactly at `_basePos` when the shake ends.
    void CamShake(float duration, float strength);
    void CamShakeNano() { CamShake(0.1f, 0.025f); }
    void CamShakeMicro() { CamShake(0.15f, 0.05f); }
    void CamShakeMini() { CamShake(0.2f, 0.15f); }
    void CamShakeLight() { CamShake(0.2f, 0.2f); }
    void CamShakeHeavy() { CamShake(0.5f, 0.5f); }

    /// Widens the scene camera's field of view by 0.1 degree every 0.01 s up to base + 10.
    void BoostSpeed();
    /// Narrows it back the same way down to the base value.
    void NormalSpeed();
    /// Tween of `vcam`'s lens field of view to `newFov`; the caller owns it.
    engine::Tween DoFov(engine::VirtualCamera& vcam, float newFov, float duration);

    /// The scene camera component (on `bvCamera`).
    engine::Camera* sceneCamera() const;
    float fovBase() const { return _fovBase; }
    /// The scene camera's field of view as authored (taken on creation).
    float authoredFov() const { return _authoredFov; }
    /// Moves the base field of view (a framing for the screen's shape); the scene camera
    /// moves by the same amount, so a running speed ramp keeps its offset.
    void SetFovBase(float fov);
    engine::Vector3 basePos() const { return _basePos; }

    void Awake() override;
    void Start() override;

    template <class R>
    static void Reflect(R& r) {
        Cam::Reflect(r);
        r.Field("playerVCam", &CamTPS::playerVCam);
        r.Field("lockVCam", &CamTPS::lockVCam);
        r.Field("cutsceneVCam", &CamTPS::cutsceneVCam);
        r.Field("previewCharaCam", &CamTPS::previewCharaCam);
        r.Field("winVCamera", &CamTPS::winVCamera);
    }

private:
    void HideWinCamera(int gameState);

    float _fovBase = 60;
    float _authoredFov = 60;
    engine::Vector3 _basePos;
    engine::Ref<engine::Transform> _followTarget;
    engine::Ref<engine::Transform> _winTarget;
    engine::RoutineHandle _boostRamp;
    engine::RoutineHandle _normalRamp;
};

}  // namespace game
