/*
 * Looks up the model's Animator once in Awake; NextMap rebinds it, if there is one, before
 * switching the game state to Home.
 */
#include "game/control/CharacterTPS.h"

#include "engine/anim/Animator.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/Game.h"

namespace game {

LUMBER_COMPONENT(CharacterTPS);

void CharacterTPS::Awake() {
    BVBehaviour::Awake();
    _animator = object().GetComponentInChildren<engine::Animator>(true);
}

void CharacterTPS::NextMap() {
    if (engine::Animator* a = _animator.get()) a->Rebind();
    if (Game* g = game()) g->setState(Game::States::Home);
}

}  // namespace game
