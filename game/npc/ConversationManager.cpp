#include "game/npc/ConversationManager.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/control/SceneSingleton.h"

namespace game {

LUMBER_COMPONENT(ConversationManager);

namespace {
engine::Ref<ConversationManager>& Slot() {
    static engine::Ref<ConversationManager> slot;
    return slot;
}
}  // namespace

ConversationManager* ConversationManager::Instance() { return Slot().get(); }

engine::Vector3 ConversationManager::position() const { return transform().position(); }

void ConversationManager::Awake() {
    BVBehaviour::Awake();
    ClaimSceneInstance(Slot(), this, "ConversationManager");
}

}  // namespace game
