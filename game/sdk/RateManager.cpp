/*
 * Registers the component with the SDK root as its rate service.
 */
#include "game/sdk/RateManager.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/sdk/BVManager.h"

namespace game {

LUMBER_COMPONENT(RateManager);

void RateManager::Awake() {
    if (BVManager* m = bvManager()) m->setRateManager(this);
}

}  // namespace game
