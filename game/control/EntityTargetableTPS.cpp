/*
 * Registers the lockable entity component, whose behaviour is inline in its header.
 */
#include "game/control/EntityTargetableTPS.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {

LUMBER_COMPONENT(EntityTargetableTPS);

}  // namespace game
