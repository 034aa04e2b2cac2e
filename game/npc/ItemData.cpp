/*
 * Registers the loot description component, which carries only reflected data.
 */
#include "game/npc/ItemData.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {

LUMBER_COMPONENT(ItemData);

}  // namespace game
