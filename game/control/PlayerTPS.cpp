/*
 * Ties the user's racer together: it finds the components on its object, registers as the player
 * and passes movement, skill and animation requests on to them. Game state changes arrive through
 * a listener added once, and Home sends the racer back to the origin. A character change runs
 * through SetCharacter, which swaps the model, repaints the team colour and then equips the
 * skills. _character is the shared link, since animator() reads it on each call and so follows the
 * swap.
 */
#include "game/control/PlayerTPS.h"

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/platform/KeyCode.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "game/arena/TeamPlayer.h"
#include "game/arena/TeamSetter.h"
#include "game/control/CharacterTPS.h"
#include "game/control/JoystickManagerTPS.h"
#include "game/control/MotorPose.h"
#include "game/control/PlayerControllerTPS.h"
#include "game/core/Game.h"
#include "game/skills/SO_Character.h"
#include "game/skills/SkillManager.h"

namespace game {

LUMBER_COMPONENT(PlayerTPS);

using engine::Quaternion;
using engine::Vector3;

void PlayerTPS::Awake() {
    Player::Awake();
    setPlayer(this);
    _character = object().GetComponentInChildren<CharacterTPS>(true);
    // A controller set in the editor wins; the one on this object is only the fallback.
    if (!controller) controller = GetComponent<PlayerControllerTPS>();
    _skillManager = GetComponent<SkillManager>();
    if (SkillManager* sm = _skillManager.get()) sm->setOwner(this);
    _motor = GetComponent<engine::KinematicCharacterMotor>();
    _team = GetComponent<TeamPlayer>();
    ListenToGame();
    ApplyTeamLayer();
}

void PlayerTPS::Start() { ListenToGame(); }

void PlayerTPS::ListenToGame() {
    // Called from both Awake and Start, since the game may not be available at the first call; the
    // guard prevents a second subscription, which would run the handler twice per change.
    if (_listenedGame) return;
    if (Game* g = game()) {
        _listenedGame = g;
        g->onStateChange().Add(this, [this](Game::States s) { OnGameStateChange(static_cast<int>(s)); });
    }
}

void PlayerTPS::OnGameStateChange(int state) {
    // The state travels as an int because the header only forward-declares Game, and a nested enum
    // cannot be named without the full class.
    if (static_cast<Game::States>(state) != Game::States::Home) return;
    if (engine::Animator* a = animator()) a->Rebind();  // ends a win dance
    if (engine::KinematicCharacterMotor* m = _motor.get())
        m->SetPositionAndRotation(Vector3::zero(), Quaternion::identity(), true);
    else
        transform().SetPositionAndRotation(Vector3::zero(), Quaternion::identity());
}

// Racers of a team live on their own layer so the other teams' bridge barriers stop them.
void PlayerTPS::ApplyTeamLayer() {
    TeamSetter* ts = GetComponent<TeamSetter>();
    engine::Resources* r = scene().resources();
    if (!ts || !r || ts->team() == Team::None) return;
    // The layer name is built from the team: a team named "Red" looks for "RacerRed". A negative
    // index means there is no such layer, and the object keeps the one it has.
    int layer = r->layers().NameToLayer(std::string("Racer") + TeamName(ts->team()));
    if (layer >= 0) object().setLayer(layer);
}

CharacterTPS* PlayerTPS::character() const { return _character.get(); }
void PlayerTPS::setCharacter(CharacterTPS* c) { _character = c; }
TeamPlayer* PlayerTPS::teamPlayer() const { return _team.get(); }
SkillManager* PlayerTPS::skillManager() const { return _skillManager.get(); }
ISkilledCharacterController* PlayerTPS::characterController() const { return controller.get(); }

engine::KinematicCharacterMotor* PlayerTPS::Motor() const { return _motor.get(); }

engine::Animator* PlayerTPS::animator() const {
    CharacterTPS* c = _character.get();
    return c ? c->animator() : nullptr;
}

void PlayerTPS::SetPosition(Vector3 position) {
    if (PlayerControllerTPS* c = controller.get())
        c->SetPosition(position);
    else
        MotorPose::SetPosition(_motor.get(), transform(), position);
}

void PlayerTPS::SetRotation(Quaternion rotation) {
    if (PlayerControllerTPS* c = controller.get())
        c->SetRotation(rotation);
    else
        MotorPose::SetRotation(_motor.get(), transform(), rotation);
}

void PlayerTPS::ResetPlayer() {
    ++_resetCount;
    if (JoystickManagerTPS* j = JoystickManagerTPS::Instance()) j->object().SetActive(true);
    // Acts on the registered player's motor, which is this racer's own as long as no other racer
    // has registered since Awake.
    if (PlayerTPS* p = player())
        if (engine::KinematicCharacterMotor* m = p->Motor()) m->setEnabled(true);
}

void PlayerTPS::Interract() {
    OnInterractEffect.Invoke();
    OnInterract.Invoke();
}

void PlayerTPS::SetCharacterModel(const engine::SceneObject& model) {
    // Defaults for a racer without a model yet: the new one is placed at the racer's own pose,
    // directly under it.
    engine::Transform* parent = &transform();
    Vector3 position = transform().position();
    Quaternion rotation = transform().rotation();
    engine::SceneObject* oldModel = nullptr;
    if (CharacterTPS* old = _character.get()) {
        oldModel = &old->object();
        // Pose and parent are taken from the old model before it is destroyed, so the new one
        // keeps any offset or nesting the old one had.
        engine::Transform& t = old->transform();
        position = t.position();
        rotation = t.rotation();
        parent = t.parent();
        scene().Destroy(&old->object());
    }
    engine::SceneObject* made = scene().Instantiate(model, position, rotation, parent);
    // Only the root is searched. Adding the missing component below keeps _character set after a
    // swap, so character() does not return null.
    CharacterTPS* c = made->GetComponent<CharacterTPS>();
    if (!c) {
        engine::Log::Error("Character model \"" + made->name() + "\" has no CharacterTPS on its root; one was added");
        c = made->AddComponent<CharacterTPS>();
    }
    _character = c;
    // Runs after the instance exists, because its renderers have to join the team list before the
    // colour is applied.
    RepaintTeam(oldModel, *made);
}

bool PlayerTPS::SetCharacterModel(std::string_view modelPath) {
    engine::Resources* r = scene().resources();
    engine::SceneObject* proto = r ? r->LoadTemplate(modelPath) : nullptr;
    // Checked before anything is destroyed, so a failed load leaves the current model in place. A
    // scene without resources counts as a failed load.
    if (!proto) {
        engine::Log::Error("PlayerTPS: character model \"" + std::string(modelPath) + "\" could not be loaded");
        return false;
    }
    SetCharacterModel(*proto);
    return true;
}

// The new model's "Body" takes the team colour in place of the old model's parts.
void PlayerTPS::RepaintTeam(engine::SceneObject* oldModel, engine::SceneObject& model) {
    TeamSetter* ts = GetComponent<TeamSetter>();
    if (!ts) return;
    std::vector<engine::Ref<engine::MeshRenderer>> kept;
    for (auto& r : ts->_teamRenderers) {
        if (!r) continue;
        // Drops the parts that go away with the old model but keeps renderers elsewhere on the
        // racer. From an empty reference, an old body and a marker outside the model, only the
        // marker stays.
        if (oldModel && r->transform().IsChildOf(oldModel->transform())) continue;
        kept.push_back(r);
    }
    std::vector<engine::MeshRenderer*> renderers;
    model.GetComponentsInChildren(renderers, true);
    // The name has to match "Body" exactly; several matching renderers are all added, and a model
    // with none gets no team colour on its own parts.
    for (engine::MeshRenderer* mr : renderers)
        if (mr->object().name() == "Body") kept.push_back(mr);
    ts->_teamRenderers = std::move(kept);
    // Has to follow the assignment, since it works on the setter's own list and would otherwise
    // colour the old set.
    ts->ColorizeRenderers(false);
}

void PlayerTPS::Update() {
    // Debug key for the first skill slot.
    if (scene().platform() && scene().platform()->GetKeyDown(engine::KeyCode::E))
        if (SkillManager* sm = _skillManager.get()) sm->TryStartSkill(0);
}

void PlayerTPS::SetCharacter(const SO_Character& character) {
    // The model goes first, so that animator() already answers for the new character while the
    // skills are being equipped.
    SetCharacterModel(character.Model);
    EquipCharacterSkills(character);
}

void PlayerTPS::EquipCharacterSkills(const SO_Character& character) {
    if (SkillManager* sm = _skillManager.get()) sm->EquipCharacterSkills(character);
}

}  // namespace game
