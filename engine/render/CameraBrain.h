#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Camera;
class VirtualCamera;

/// Drives the real camera from the virtual cameras: after the frame's updates it shows
/// the live virtual camera of highest priority, blending from the previous view with an
/// ease-in-out curve. It moves its own object; put it on the camera itself, or on a rig
/// parent so the camera's local position stays free for shakes. The camera it sets the
/// field of view of is the one on its object or below.
class CameraBrain : public Component {
public:
    /// Seconds of a blend between two views (0 cuts).
    float blendTime = 0.5f;
    /// Blend on real time instead of game time (game time is used unless it is paused).
    bool ignoreTimeScale = false;

    template <class R>
    static void Reflect(R& r) {
        r.Field("blendTime", &CameraBrain::blendTime).Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
    }

    /// The virtual camera being shown (the blend's destination), or null.
    VirtualCamera* activeVirtualCamera() const { return active_.get(); }
    bool isBlending() const { return blending_; }
    /// The camera whose field of view the brain sets.
    Camera* outputCamera() const;

    /// Picks the view and applies it (called from LateUpdate; public for tests and tools).
    void ManualUpdate(float deltaTime);
    /// The live virtual camera of highest priority in the scene, or null.
    static VirtualCamera* FindBest(const Scene& scene);

    void LateUpdate() override;
    int executionOrder() const override { return 10000; }

private:
    Ref<VirtualCamera> active_;
    bool blending_ = false;
    float blendElapsed_ = 0;
    Vector3 fromPosition_;
    Quaternion fromRotation_;
    float fromFov_ = 60;
};

}  // namespace engine
