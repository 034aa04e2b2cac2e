/*
 * Fills and empties a racer's skill slots by creating and destroying skill objects in the scene.
 * The owner has to be set before the first equip, because each new skill receives it there.
 * Equipping resolves the template, retires the old occupant, prepares the new instance, and only
 * then writes the slot and tells the listeners. Starting is passed on to the skill in the slot,
 * which checks its own condition.
 */
#include "game/skills/SkillManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/skills/ManagerSkillData.h"
#include "game/skills/SO_Character.h"
#include "game/skills/SO_Skill.h"
#include "game/skills/Skill.h"

namespace game {

LUMBER_COMPONENT(SkillManager);

void SkillManager::Awake() {
    BVBehaviour::Awake();
    engine::SceneObject* folder = scene().CreateObject("EquipedSkills", &transform());
    folder->transform().setLocalPosition({0, 0, 0});
    _folderEquipedSkills = folder;
}

Skill* SkillManager::GetSkill(int index) const { return InRange(index) ? _arrSkills[index].skill.get() : nullptr; }

SO_Skill* SkillManager::GetSkillSO(int index) const {
    return InRange(index) ? _arrSkills[index].soSkill.get() : nullptr;
}

bool SkillManager::IsEquiped(SkillID skillID) const {
    // A skill's id is NONE until it is set, so a search for NONE could match one; it is ruled out
    // first.
    return skillID != SkillID::NONE && GetSkillIndex(skillID) != -1;
}

int SkillManager::GetSkillIndex(SkillID skillID) const {
    for (int i = 0; i < NbSlots(); ++i) {
        Skill* s = _arrSkills[i].skill.get();
        if (s && s->id() == skillID) return i;
    }
    return -1;
}

bool SkillManager::TryStartSkill(int index) {
    Skill* s = GetSkill(index);
    if (!s) {
        engine::Log::Error("[SkillManager] " + SkillOwnerText(Owner()) + " Cant get skill at index " +
                           std::to_string(index));
        return false;
    }
    return s->TryStart();
}

void SkillManager::EquipSkill(SO_Skill* soSkill, int index) {
    if (!InRange(index)) {
        engine::Log::Error("prevent outOfBound");
        return;
    }
    if (!soSkill) return;  // the catalogue has said why
    // Resolved before the slot is touched, so an asset without a usable template leaves the old
    // skill equipped.
    Skill* proto = soSkill->SkillTemplate(scene().resources());
    if (!proto) return;  // the asset has said why

    SkillInfos& slot = _arrSkills[index];
    if (Skill* old = slot.skill.get()) {
        engine::Log::Warning("You have overrided a skill " + old->typeName() + ", was it intentionnal ?");
        scene().Destroy(&old->object());
    }

    // Created under this manager and moved below, so the skill still has a parent if the folder is
    // gone.
    Skill* s = scene().Instantiate(*proto, &transform());
    s->object().setName(s->typeName());
    s->transform().ReserveChildren(s->transform().children().size() + 4);  // its positional sounds ride on it
    s->SetOwner(Owner());
    if (engine::SceneObject* folder = _folderEquipedSkills.get()) s->transform().SetParent(&folder->transform(), true);
    s->setId(soSkill->skillEnum);

    slot.skill = s;
    slot.soSkill = soSkill;
    // Invoked last, so a listener calling GetSkill(index) already gets the new skill with its
    // owner and id.
    OnEquipSkill.Invoke(index);
}

bool SkillManager::UnEquipSkill(int index) {
    if (!InRange(index)) {
        engine::Log::Info("SkillManager : Prevent out of bound");
        return false;
    }
    SkillInfos& slot = _arrSkills[index];
    Skill* s = slot.skill.get();
    if (!s || s->object().pendingDestroy()) return false;
    scene().Destroy(&s->object());
    slot.skill = nullptr;
    slot.soSkill = nullptr;
    // Both refs are cleared by now, so a listener asking for this slot finds it empty.
    OnUnEquipSkill.Invoke(index);
    return true;
}

bool SkillManager::UnEquipSkill(SkillID skillEnum) {
    int index = GetSkillIndex(skillEnum);
    if (index == -1) {
        engine::Log::Error(std::string("HaveNotFound skill ") + SkillIDName(skillEnum) + " on " +
                           SkillOwnerText(Owner()));
        return false;
    }
    return UnEquipSkill(index);
}

void SkillManager::Reset() {
    // With two slots this empties 1, then 0. A slot that is already empty fires no event.
    for (int i = NbSlots() - 1; i >= 0; --i) UnEquipSkill(i);
}

void SkillManager::EquipCharacterSkills(const SO_Character& character) {
    Reset();
    // The list position is the slot number: with two slots, a third skill gets index 2 and is
    // refused. A null asset leaves its slot empty after the Reset.
    for (std::size_t i = 0; i < character.Skills.size(); ++i)
        EquipSkill(ManagerSkillData::GetSkillSO(character.Skills[i]), static_cast<int>(i));
}

}  // namespace game
