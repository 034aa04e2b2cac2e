/*
 * Registers Shortcut with the engine's component types and defines nothing else.
 */
#include "game/util/Shortcut.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {
LUMBER_COMPONENT(Shortcut);
}  // namespace game
