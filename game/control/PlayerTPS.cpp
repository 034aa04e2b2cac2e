#include "game/control/PlayerTPS.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {

LUMBER_COMPONENT(PlayerTPS);

void PlayerTPS::Awake() {
    Player::Awake();
    setPlayer(this);
}

void PlayerTPS::ResetPlayer() {
    ++resetCount_;
    transform().SetPositionAndRotation(engine::Vector3::zero(), engine::Quaternion::identity());
}

}  // namespace game
