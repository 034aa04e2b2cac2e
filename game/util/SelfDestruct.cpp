/*
 * Schedules the delayed destruction once, from the lifetime held at Start.
 */
#include "game/util/SelfDestruct.h"

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

LUMBER_COMPONENT(SelfDestruct);

void SelfDestruct::Start() { scene().Destroy(&object(), lifetime); }

}  // namespace game
