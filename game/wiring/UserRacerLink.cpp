/*
 * Lets arena code steer the camera, the joystick and the user's racer through IUserRacerLink.
 * Camera and player are reached from the calling behaviour, the joystick through its single
 * instance, and absent ones are skipped. Static initialisation installs the one stateless object.
 */
#include "engine/physics/CharacterMotor.h"
#include "game/arena/IUserRacerLink.h"
#include "game/arena/TeamPlayer.h"
#include "game/control/CamTPS.h"
#include "game/control/JoystickManagerTPS.h"
#include "game/control/PlayerTPS.h"
#include "game/core/Installed.h"

namespace game {

namespace {

/// The arena's calls on the user's racer, answered by the camera rig, the joystick and
/// the racer's PlayerTPS.
class UserRacerLink final : public IUserRacerLink {
public:
    void FollowWithCamera(const BVBehaviour& from, engine::Transform* target) const override {
        if (CamTPS* c = from.cam()) c->SetPlayerCamTargetToFollow(target);
    }

    void ShowWinCamera(const BVBehaviour& from, engine::Transform& target) const override {
        if (CamTPS* c = from.cam()) c->SetWinCamera(&target);
    }

    // False means the racer has no PlayerTPS and nothing was moved, so the caller can place it
    // another way.
    bool Teleport(TeamPlayer& racer, engine::Vector3 position, engine::Quaternion rotation) const override {
        PlayerTPS* p = racer.GetComponent<PlayerTPS>();
        if (!p) return false;
        p->SetPosition(position);
        p->SetRotation(rotation);
        return true;
    }

    void StopUserInput(const BVBehaviour& from) const override {
        // The joystick and the motor are switched off independently: a missing joystick still
        // leaves the racer's motor disabled, and the reverse.
        if (JoystickManagerTPS* j = JoystickManagerTPS::Instance()) j->object().SetActive(false);
        if (PlayerTPS* p = from.player())
            if (engine::KinematicCharacterMotor* motor = p->Motor()) motor->setEnabled(false);
    }
};

const UserRacerLink userRacerLink;
[[maybe_unused]] const bool userRacerLinkInstalled = (Installed<IUserRacerLink>() = &userRacerLink, true);

}  // namespace

}  // namespace game
