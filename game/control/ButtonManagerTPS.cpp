/*
 * Connects the jump and interact buttons to the user's racer. Awake subscribes to both, and each
 * handler looks the racer up at the moment of the press, so the buttons follow whichever racer is
 * current and do nothing without one.
 */
#include "game/control/ButtonManagerTPS.h"

#include "engine/anim/Animator.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/control/ButtonEventHandler.h"
#include "game/control/PlayerControllerTPS.h"
#include "game/control/PlayerTPS.h"
#include "game/core/SceneSingleton.h"

namespace game {

LUMBER_COMPONENT(ButtonManagerTPS);

ButtonManagerTPS* ButtonManagerTPS::Instance() { return SceneInstanceSlot<ButtonManagerTPS>().get(); }

void ButtonManagerTPS::Awake() {
    BVBehaviour::Awake();
    ClaimSceneInstance(this, "ButtonManagerTPS");
    if (bInterract) {
        // Starts hidden, until SetInterract(true) swaps it with the jump button.
        bInterract->object().SetActive(false);
        bInterract->onClick.Add(this, [this] {
            if (PlayerTPS* p = player()) p->Interract();
        });
    }
    if (bJump) {
        bJump->onPointerDown.Add(this, [this] {
            // The press animation would fight the jump feedback; it stays off.
            if (bJump)
                if (engine::Animator* a = bJump->GetComponent<engine::Animator>()) a->setEnabled(false);
            if (PlayerTPS* p = player())
                if (PlayerControllerTPS* c = p->controller.get()) c->OnJumpInput();
        });
    }
}

void ButtonManagerTPS::SetInterract(bool enable) {
    // The two flags are opposite, so one call leaves just one of the buttons active.
    if (bJump) bJump->object().SetActive(!enable);
    if (bInterract) bInterract->object().SetActive(enable);
}

}  // namespace game
