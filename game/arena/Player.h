#pragma once
#include "game/core/BVBehaviour.h"

namespace game {

/// Base of the user's racer; the registry keeps the racer under this type.
class Player : public BVBehaviour {};

}  // namespace game
