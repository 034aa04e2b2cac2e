#pragma once
#include "engine/core/Component.h"

namespace game {

/// Marker component with no behaviour of its own.
class Shortcut : public engine::Component {};

}  // namespace game
