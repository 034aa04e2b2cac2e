#pragma once
#include "game/core/Cam.h"

namespace game {

/// The third-person camera rig. Registers itself as the registry's `cam`.
class CamTPS : public Cam {
public:
    /// Camera that frames the racer on the home screen.
    engine::Ref<engine::SceneObject> previewCharaCam;

    void Awake() override;

    template <class R>
    static void Reflect(R& r) {
        Cam::Reflect(r);
        r.Field("previewCharaCam", &CamTPS::previewCharaCam);
    }
};

}  // namespace game
