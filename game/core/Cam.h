#pragma once
#include "game/core/BVBehaviour.h"

namespace game {

/// Base of the camera rig.
class Cam : public BVBehaviour {
public:
    /// The scene's camera object (editor-set).
    engine::Ref<engine::SceneObject> bvCamera;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("bvCamera", &Cam::bvCamera);
    }
};

}  // namespace game
