/*
 * Connects a character's motor, movement controller, animator and skill manager, then gives it a
 * character picked at random from a list. Awake() gathers the components, and Start() hands the
 * pick to SetCharacter(), which swaps the model and equips the skills. A model swap also replaces
 * _animator, so the controller has to be given the new one afterwards.
 */
#include "game/ai/AIPlayer.h"

#include "engine/anim/Animator.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/ai/MovementController.h"
#include "game/ai/StateController.h"
#include "game/arena/TeamSetter.h"
#include "game/skills/SO_Character.h"
#include "game/skills/SkillManager.h"

namespace game {

LUMBER_COMPONENT(AIPlayer);

namespace {
engine::Animator* AnimatorOf(engine::SceneObject* o) {
    if (!o) return nullptr;
    std::vector<engine::Animator*> found;
    o->GetComponentsInChildren(found, true);
    return found.empty() ? nullptr : found.front();
}
}  // namespace

void AIPlayer::Awake() {
    BVBehaviour::Awake();
    _animator = AnimatorOf(_characterSkin.get());
    // References that are already set win; the object's own components only fill the gaps.
    if (!_motor) _motor = GetComponent<engine::KinematicCharacterMotor>();
    if (!controller) controller = GetComponent<MovementController>();
    if (!AIStateController) AIStateController = GetComponent<StateController>();
    if (_motor && controller) _motor->setController(controller.get());
    if (controller) controller->animator = _animator.get();
}

void AIPlayer::Start() {
    // Must come before SetCharacter(), because EquipCharacterSkills() does nothing while
    // _skillManager is null.
    _skillManager = GetComponent<SkillManager>();
    if (_skillManager) _skillManager->setOwner(this);
    if (_charactersSO.empty()) return;
    int i = PickCharacterIndex();
    if (SO_Character* c = _charactersSO[static_cast<std::size_t>(i)].get()) SetCharacter(*c);
}

// Needs a non-empty list, which Start() checks first.
int AIPlayer::PickCharacterIndex() { return scene().random().Range(0, static_cast<int>(_charactersSO.size())); }

ISkilledCharacterController* AIPlayer::characterController() const { return controller.get(); }

// The object's own TeamPlayer is used only when there is no state controller. A state controller
// whose AIPlayer is unset gives null, with no second lookup.
TeamPlayer* AIPlayer::teamPlayer() const {
    StateController* s = AIStateController.get();
    return s ? s->AIPlayer.get() : GetComponent<TeamPlayer>();
}

// A model that fails to load does not stop the change: the old skin and animator stay, and the new
// skills are still equipped.
void AIPlayer::SetCharacter(SO_Character& character) {
    _character = &character;
    SetCharacterModel(character.Model);
    EquipCharacterSkills(character);
    if (controller) controller->animator = _animator.get();
}

bool AIPlayer::SetCharacterModel(const std::string& modelPath) {
    // The template is loaded before the old skin is destroyed, so a bad path leaves the character
    // visible as it was.
    engine::Resources* r = scene().resources();
    engine::SceneObject* proto = r ? r->LoadTemplate(modelPath) : nullptr;
    if (!proto) {
        engine::Log::Error("AIPlayer " + object().name() + ": character model \"" + modelPath +
                           "\" could not be loaded");
        return false;
    }
    if (engine::SceneObject* old = _characterSkin.get()) scene().Destroy(old);
    engine::SceneObject* model =
        scene().Instantiate(*proto, transform().position(), transform().rotation(), &transform());
    model->setName("Model");
    _characterSkin = model;
    _animator = AnimatorOf(model);
    // The new model takes the team colour on its "Body" parts, as the old one had it.
    if (TeamSetter* ts = GetComponent<TeamSetter>()) {
        // Keeps live renderers that sit outside this object and drops those under it, where models
        // are placed. The new "Body" renderers are searched from the model itself, so none from
        // the old skin slip back in.
        std::vector<engine::Ref<engine::MeshRenderer>> kept;
        for (auto& r : ts->_teamRenderers)
            if (r && !r->transform().IsChildOf(transform())) kept.push_back(r);
        std::vector<engine::MeshRenderer*> renderers;
        model->GetComponentsInChildren(renderers, true);
        for (engine::MeshRenderer* m : renderers)
            if (m->object().name() == "Body") kept.emplace_back(m);
        ts->_teamRenderers = std::move(kept);
        ts->ColorizeRenderers(false);
    }
    return true;
}

void AIPlayer::EquipCharacterSkills(SO_Character& character) {
    if (SkillManager* s = _skillManager.get()) s->EquipCharacterSkills(character);
}

}  // namespace game
