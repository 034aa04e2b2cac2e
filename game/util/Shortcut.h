#pragma once
#include "game/core/BVBehaviour.h"

namespace game {

/// Marker component with no behaviour of its own.
class Shortcut : public BVBehaviour {};

}  // namespace game
