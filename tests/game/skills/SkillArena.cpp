/*
 * Registers the two test components with the engine's type registry.
 */
#include "SkillArena.h"

#include "engine/reflect/TypeRegistry.h"

namespace skilltest {

LUMBER_COMPONENT(RecordingController);
LUMBER_COMPONENT(ArenaSkillOwner);

}  // namespace skilltest
