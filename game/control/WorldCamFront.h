#pragma once
#include "game/core/BVBehaviour.h"

namespace game {

/// Keeps a world-space canvas turned like the scene camera, so it always reads face on.
class WorldCamFront : public BVBehaviour {
public:
    void Awake() override;
    void Update() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
    }
};

}  // namespace game
