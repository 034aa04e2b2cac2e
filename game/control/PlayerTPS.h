#pragma once
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/arena/Player.h"
#include "game/skills/ISkillOwner.h"

namespace engine {
class Animator;
class KinematicCharacterMotor;
class SceneObject;
}  // namespace engine

namespace game {

class CharacterTPS;
class Game;
class PlayerControllerTPS;
class TeamPlayer;
class SkillManager;
class SO_Character;

/// The user's racer. Registers itself as the registry's `player`, swaps its character
/// model, goes back to the origin on every Home and re-arms input and motor when the
/// level is reset.
class PlayerTPS : public Player, public ISkillOwner {
public:
    /// The current character model (a child with a CharacterTPS).
    CharacterTPS* character() const;
    void setCharacter(CharacterTPS* c);
    /// The racer's movement controller (editor-set; the one on the racer when unset).
    engine::Ref<PlayerControllerTPS> controller;
    /// A point ahead of the racer that the lock camera looks at.
    engine::Ref<engine::Transform> forwardAnchor;
    /// Raised first, then OnInterract, when the user presses the interact button.
    engine::Action OnInterractEffect;
    engine::Action OnInterract;

    /// Takes the character's model and re-equips its skills (slots emptied first).
    void SetCharacter(const SO_Character& character);
    /// Replaces the character model by a new instance of `model`, in the old one's place.
    void SetCharacterModel(const engine::SceneObject& model);
    /// The same with a model template named by resource path ("Characters/Models/Chef").
    /// False (and an error naming the path) when it cannot be loaded.
    bool SetCharacterModel(std::string_view modelPath);

    /// Turns input and the motor back on for a new level (Game calls it on every Home).
    virtual void ResetPlayer();
    int resetCount() const { return _resetCount; }
    /// Relays the interact button: OnInterractEffect, then OnInterract.
    void Interract();
    /// Teleport and instant turn through the movement controller's motor.
    void SetPosition(engine::Vector3 position);
    void SetRotation(engine::Quaternion rotation);
    /// The racer's character motor, if it has one.
    engine::KinematicCharacterMotor* Motor() const override;

    // Skill owner.
    engine::SceneObject& gameObject() const override { return object(); }
    SkillManager* skillManager() const override;
    ISkilledCharacterController* characterController() const override;
    /// The current character's animation controller (follows model swaps).
    engine::Animator* animator() const override;
    TeamPlayer* teamPlayer() const override;

    void Awake() override;
    void Start() override;
    void Update() override;

    template <class R>
    static void Reflect(R& r) {
        Player::Reflect(r);
        r.Field("controller", &PlayerTPS::controller);
        r.Field("forwardAnchor", &PlayerTPS::forwardAnchor);
    }

private:
    void OnGameStateChange(int state);
    void ListenToGame();
    void ApplyTeamLayer();
    void RepaintTeam(engine::SceneObject* oldModel, engine::SceneObject& model);
    void EquipCharacterSkills(const SO_Character& character);

    engine::Ref<CharacterTPS> _character;
    engine::Ref<SkillManager> _skillManager;
    engine::Ref<engine::KinematicCharacterMotor> _motor;
    engine::Ref<TeamPlayer> _team;
    engine::Ref<Game> _listenedGame;
    int _resetCount = 0;
};

}  // namespace game
