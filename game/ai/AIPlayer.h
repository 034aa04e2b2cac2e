#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/core/BVBehaviour.h"
#include "game/skills/ISkillOwner.h"

namespace engine {
class Animator;
class KinematicCharacterMotor;
class SceneObject;
}  // namespace engine

namespace game {

class MovementController;
class SkillManager;
class SO_Character;
class StateController;
class TeamPlayer;

/// An AI racer as a skill owner: on its first frame it takes a random character from
/// `_charactersSO`, puts on that character's model and equips its skills.
class AIPlayer : public BVBehaviour, public ISkillOwner {
public:
    engine::Ref<StateController> AIStateController;
    engine::Ref<engine::KinematicCharacterMotor> _motor;
    engine::Ref<MovementController> controller;
    /// The current model object (content sets the initial one).
    engine::Ref<engine::SceneObject> _characterSkin;
    /// The characters this racer may get.
    std::vector<engine::Ref<SO_Character>> _charactersSO;

    // ISkillOwner.
    engine::SceneObject& gameObject() const override { return object(); }
    SkillManager* skillManager() const override { return _skillManager.get(); }
    engine::KinematicCharacterMotor* Motor() const override { return _motor.get(); }
    ISkilledCharacterController* characterController() const override;
    engine::Animator* animator() const override { return _animator.get(); }
    TeamPlayer* teamPlayer() const override;

    /// Model, then skills, then the controller's animator.
    void SetCharacter(SO_Character& character);
    /// Replaces the model by a new instance of the template at `modelPath`; false (with an
    /// error naming the path) when it cannot be loaded, and the old model stays.
    bool SetCharacterModel(const std::string& modelPath);
    void EquipCharacterSkills(SO_Character& character);
    /// The character picked on the first frame, or none.
    SO_Character* character() const { return _character.get(); }

    void Awake() override;
    void Start() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("AIStateController", &AIPlayer::AIStateController);
        r.Field("_motor", &AIPlayer::_motor);
        r.Field("controller", &AIPlayer::controller);
        r.Field("_characterSkin", &AIPlayer::_characterSkin);
        r.Field("_charactersSO", &AIPlayer::_charactersSO);
    }

private:
    /// Index into `_charactersSO` for this racer's character.
    int PickCharacterIndex();

    engine::Ref<SkillManager> _skillManager;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<SO_Character> _character;
};

}  // namespace game
