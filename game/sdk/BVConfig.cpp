#include "game/sdk/BVConfig.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {
LUMBER_COMPONENT(BVConfig);
}  // namespace game
