#pragma once
#include "game/core/Cam.h"

namespace game {

/// The third-person camera rig. Registers itself as the registry's `cam`.
class CamTPS : public Cam {
public:
    /// Camera that frames the racer on the home screen.
    engine::Ref<engine::SceneObject> previewCharaCam;

    /// Follow this racer (none: the camera stays where it is).
    void SetPlayerCamTargetToFollow(engine::Transform* target);
    /// Aim the win camera at the racer that reached the win zone.
    void SetWinCamera(engine::Transform* target);
    engine::Transform* followTarget() const { return followTarget_.get(); }
    engine::Transform* winTarget() const { return winTarget_.get(); }

    void Awake() override;

    template <class R>
    static void Reflect(R& r) {
        Cam::Reflect(r);
        r.Field("previewCharaCam", &CamTPS::previewCharaCam);
    }

private:
    engine::Ref<engine::Transform> followTarget_;
    engine::Ref<engine::Transform> winTarget_;
};

}  // namespace game
