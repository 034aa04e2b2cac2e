#pragma once
#include "game/core/BVBehaviour.h"

namespace game {

/// Removes its object `lifetime` seconds of game time after it appears (one-shot effects).
class SelfDestruct : public BVBehaviour {
public:
    float lifetime = 2;

    void Start() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("lifetime", &SelfDestruct::lifetime);
    }
};

}  // namespace game
