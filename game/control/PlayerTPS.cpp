#include "game/control/PlayerTPS.h"

#include "engine/physics/CharacterMotor.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

LUMBER_COMPONENT(PlayerTPS);

void PlayerTPS::Awake() {
    Player::Awake();
    setPlayer(this);
}

engine::KinematicCharacterMotor* PlayerTPS::Motor() const {
    return GetComponent<engine::KinematicCharacterMotor>();
}

void PlayerTPS::SetPosition(engine::Vector3 position) {
    if (engine::KinematicCharacterMotor* m = Motor())
        m->SetPosition(position);
    else
        transform().setPosition(position);
}

void PlayerTPS::SetRotation(engine::Quaternion rotation) {
    if (engine::KinematicCharacterMotor* m = Motor())
        m->SetRotation(rotation);
    else
        transform().setRotation(rotation);
}

void PlayerTPS::ResetPlayer() {
    ++resetCount_;
    transform().SetPositionAndRotation(engine::Vector3::zero(), engine::Quaternion::identity());
}

}  // namespace game
