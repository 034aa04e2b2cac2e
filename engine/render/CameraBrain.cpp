/*
 * Each LateUpdate chooses a time step and hands it to ManualUpdate, which asks FindBest for a view
 * and writes the resulting pose to this object's transform. A change of view stores the current
 * pose as the blend's start. Later calls ease from there to the target's pose of that frame, so a
 * moving target is still met at the end.
 */
#include "engine/render/CameraBrain.h"

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

LUMBER_COMPONENT(CameraBrain);

VirtualCamera* CameraBrain::FindBest(const Scene& scene) {
    RenderWorld* w = scene.GetSystem<RenderWorld>();
    if (!w) return nullptr;
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : w->virtualCameras()) {
        if (!v->isLive()) continue;
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activationSerial() > best->activationSerial()))
            best = v;
    }
    return best;
}

Camera* CameraBrain::outputCamera() const { return object().GetComponentInChildren<Camera>(); }

void CameraBrain::ManualUpdate(float dt) {
    VirtualCamera* best = FindBest(scene());
    Camera* cam = outputCamera();
    if (!best) {
        // With nothing to show the pose stays put, and the next view found counts as the first, so
        // it cuts in without a blend.
        active_ = nullptr;
        blending_ = false;
        return;
    }
    if (best != active_.get()) {
        bool first = active_.raw() == nullptr;
        active_ = best;
        // Starting from the object's present pose lets a switch in mid-blend go on without a jump.
        fromPosition_ = transform().position();
        fromRotation_ = transform().rotation();
        fromFov_ = cam ? cam->fieldOfView : best->fieldOfView;
        blending_ = !first && blendTime > 0;
        blendElapsed_ = 0;
    }
    Vector3 pos = best->transform().position();
    Quaternion rot = best->transform().rotation();
    float fov = best->fieldOfView > 0 ? best->fieldOfView : (cam ? cam->fieldOfView : 60.0f);
    if (blending_) {
        blendElapsed_ += dt;
        float t = Mathf::Clamp01(blendElapsed_ / blendTime);
        // With blendTime 0.5, 0.125 s in gives t = 0.25 and e = 0.15625.
        float e = t * t * (3 - 2 * t);  // ease in-out
        pos = Vector3::LerpUnclamped(fromPosition_, pos, e);
        rot = Quaternion::Slerp(fromRotation_, rot, e);
        fov = Mathf::LerpUnclamped(fromFov_, fov, e);
        if (t >= 1) blending_ = false;
    }
    transform().SetPositionAndRotation(pos, rot);
    if (cam && best->fieldOfView > 0) cam->fieldOfView = fov;
}

void CameraBrain::LateUpdate() {
    const Time& t = scene().time();
    float dt = (ignoreTimeScale || t.timeScale() == 0) ? t.unscaledDeltaTime() : t.deltaTime();
    ManualUpdate(dt);
}

}  // namespace engine
