#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

/// One candidate view for the scene camera. While its component is enabled and its
/// object active it competes for the CameraBrain, which shows the candidate of highest
/// priority (the most recently activated one on a tie). It follows its follow target
/// at a fixed world offset and aims at its look-at target when it has one; without a
/// follow target it stays where it is.
class VirtualCamera : public Component {
public:
    int priority = 10;
    /// Lens: vertical field of view in degrees; 0 leaves the real camera's own value.
    float fieldOfView = 60;
    /// Offset from the follow target. Unless `useFollowOffset` is set it is taken from the
    /// initial placement (position minus the target's) the first time a target is seen,
    /// so the template's framing is kept.
    Vector3 followOffset;
    bool useFollowOffset = false;
    /// Speed of the catch-up towards the follow point (0 = rigid).
    float followDamping = 0;

    template <class R>
    static void Reflect(R& r) {
        r.Field("priority", &VirtualCamera::priority)
            .Field("fieldOfView", &VirtualCamera::fieldOfView)
            .Field("followOffset", &VirtualCamera::followOffset)
            .Field("useFollowOffset", &VirtualCamera::useFollowOffset)
            .Field("followDamping", &VirtualCamera::followDamping)
            .Field("follow", &VirtualCamera::follow_)
            .Field("lookAt", &VirtualCamera::lookAt_);
    }

    Transform* follow() const { return follow_.get(); }
    void setFollow(Transform* t) { follow_ = t; }
    Transform* lookAt() const { return lookAt_.get(); }
    void setLookAt(Transform* t) { lookAt_ = t; }
    /// Competes for the brain (enabled and active in the hierarchy).
    bool isLive() const { return isActiveAndEnabled(); }
    /// Increases each time the camera becomes live (ties go to the latest).
    std::uint64_t activationSerial() const { return activation_; }

    /// Moves to the follow point and turns to the look-at target.
    void UpdatePose(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    int executionOrder() const override { return 9000; }

private:
    Ref<Transform> follow_;
    Ref<Transform> lookAt_;
    bool offsetTaken_ = false;
    std::uint64_t activation_ = 0;
};

}  // namespace engine
