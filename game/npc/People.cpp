/*
 * Runs a talking character from the press of the interact button until the racer leaves. Interract
 * starts the pose and sound, puts a copy of the conversation template on screen and hands the view
 * to the cutscene camera. Exit takes all this back, and ActionEnd moves the running conversation
 * on.
 */
#include "game/npc/People.h"

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/control/CamTPS.h"
#include "game/control/CharacterTPS.h"
#include "game/control/PlayerTPS.h"
#include "game/npc/Conversation.h"
#include "game/npc/ConversationManager.h"

namespace game {

LUMBER_COMPONENT(People);

void People::Start() { _animator = GetComponent<engine::Animator>(); }

void People::DestroyConversation() {
    if (Conversation* c = _currentConversation.get()) scene().Destroy(&c->object());
    _currentConversation = nullptr;
}

void People::Interract() {
    engine::Trace::Emit("npc", {{"event", "interact"}, {"object", object().name()}});
    // Pressing again replaces the conversation still up, so the character owns at most one.
    DestroyConversation();
    PlayerTPS* p = player();
    if (lookAtPlayer && p) {
        CharacterTPS* model = p->character();
        transform().LookAt(model ? model->transform().position() : p->transform().position());
    }
    PlaySoundEffect("Talking", 1, PitchRange{0.8f, 1.2f});
    if (engine::Animator* a = _animator.get()) a->SetBool("Talking", true);
    // Entering the volume again makes no new offer while this is off; Exit turns it back on.
    interractable = false;
    if (Conversation* proto = conversation.get()) {
        ConversationManager* manager = ConversationManager::Instance();
        Conversation* c = scene().Instantiate(*proto, manager ? &manager->transform() : nullptr);
        _currentConversation = c;
        c->setPeople(this);
    }
    // Only the button goes here; the conversation stays up until Exit or its own end.
    ReleaseButton();
    if (CamTPS* c = cam()) c->SetCutsceneCamera(cameraTargetTransform.get());
}

void People::Exit() {
    Interractable::Exit();
    ReleaseButton();
    interractable = true;
    DestroyConversation();
    // Comes after the destruction, so an override finds currentConversation already null.
    OnCloseConversation();
}

void People::ActionEnd() {
    engine::Trace::Emit("npc", {{"event", "action"}, {"object", object().name()}});
    // A plain character's action is to go on talking: the line that was paid for.
    if (Conversation* c = _currentConversation.get()) c->NextBubble();
}

void People::OnCloseConversation() {
    if (CamTPS* c = cam()) c->SetCutsceneCamera(nullptr);
    // The talking pose ends with the conversation.
    if (engine::Animator* a = _animator.get()) a->SetBool("Talking", false);
}

}  // namespace game
