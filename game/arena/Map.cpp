#include "game/arena/Map.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {
LUMBER_COMPONENT(Map);
}  // namespace game
