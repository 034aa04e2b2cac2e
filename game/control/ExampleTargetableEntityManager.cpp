/*
 * Gathers the lockable entities in Awake and passes the list to the target lock in Start, so it is
 * filled before the handover.
 */
#include "game/control/ExampleTargetableEntityManager.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/control/TargetLockManager.h"

namespace game {

LUMBER_COMPONENT(ExampleTargetableEntityManager);

void ExampleTargetableEntityManager::Awake() {
    BVBehaviour::Awake();
    std::vector<ITargetLockable*> found;
    object().GetComponentsInChildren<ITargetLockable>(found);
    // Emptied in place, so every holder of the shared pointer sees the refill.
    _listTargetables->clear();
    for (ITargetLockable* t : found) _listTargetables->emplace_back(t);
}

void ExampleTargetableEntityManager::Start() {
    if (TargetLockManager* m = TargetLockManager::Instance()) m->SetListPotentialTargets(_listTargetables, false);
}

}  // namespace game
