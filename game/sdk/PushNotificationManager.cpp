/*
 * Registers the component with the SDK root as its push notification service on Awake.
 */
#include "game/sdk/PushNotificationManager.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/sdk/BVManager.h"

namespace game {

LUMBER_COMPONENT(PushNotificationManager);

void PushNotificationManager::Awake() {
    if (BVManager* m = bvManager()) m->setPushNotificationManager(this);
}

}  // namespace game
