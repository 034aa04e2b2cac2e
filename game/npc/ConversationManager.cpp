/*
 * Keeps the parent of on-screen conversations reachable from anywhere: Awake claims the scene's
 * instance slot for this object, and Instance reads the same slot back.
 */
#include "game/npc/ConversationManager.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/core/SceneSingleton.h"

namespace game {

LUMBER_COMPONENT(ConversationManager);

ConversationManager* ConversationManager::Instance() { return SceneInstanceSlot<ConversationManager>().get(); }

engine::Vector3 ConversationManager::position() const { return transform().position(); }

void ConversationManager::Awake() {
    BVBehaviour::Awake();
    ClaimSceneInstance(this, "ConversationManager");
}

}  // namespace game
