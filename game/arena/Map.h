#pragma once
#include "game/core/BVBehaviour.h"

namespace game {

/// Root component of a level's map template.
class Map : public BVBehaviour {
public:
    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
    }
};

}  // namespace game
