#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/core/BVBehaviour.h"
#include "game/skills/ISkillOwner.h"
#include "game/skills/SkillID.h"
#include "game/skills/SkillInfos.h"

namespace game {

class Skill;
class SO_Skill;
class SO_Character;

/// A racer's skill slots (2 unless content says otherwise; the count never changes at run
/// time). Equipped skills are objects under the "EquipedSkills" child, made from the skill
/// templates of their SO_Skill. Buttons follow the slots through the two events.
class SkillManager : public BVBehaviour {
public:
    /// Fired after a skill was placed into slot `index`.
    engine::Event<int> OnEquipSkill;
    /// Fired after slot `index` was emptied (not when an equip replaces a skill).
    engine::Event<int> OnUnEquipSkill;

    /// The racer; set it before equipping anything.
    ISkillOwner* Owner() const { return _owner.get(); }
    void setOwner(ISkillOwner* owner) { _owner = owner; }

    int NbSlots() const { return static_cast<int>(_arrSkills.size()); }
    /// Skill in slot `index` (0..NbSlots-1), or none when the slot is empty.
    Skill* GetSkill(int index) const;
    /// Asset of slot `index` (0..NbSlots-1), or none.
    SO_Skill* GetSkillSO(int index) const;
    /// True when a live skill with this id is equipped; always false for NONE.
    bool IsEquiped(SkillID skillID) const;
    /// Lowest slot holding a live skill with this id, or -1.
    int GetSkillIndex(SkillID skillID) const;

    /// Starts the skill of slot `index` when its start condition holds. An empty slot is
    /// refused with an error line.
    bool TryStartSkill(int index);
    /// Puts a new instance of `soSkill`'s template into slot `index`, replacing (with a
    /// warning) what was there. Null `soSkill` leaves the slot as it is.
    void EquipSkill(SO_Skill* soSkill, int index);
    /// Empties slot `index`; false when out of range or already empty.
    bool UnEquipSkill(int index);
    /// Empties the lowest slot holding `skillEnum`; false (error line) when none does.
    bool UnEquipSkill(SkillID skillEnum);
    /// Empties every slot, highest first.
    void Reset();
    /// Reset, then each of the character's skills from the catalogue into slots 0, 1, ...
    void EquipCharacterSkills(const SO_Character& character);

    /// Folder object of the equipped skills (exists from creation on).
    engine::SceneObject* folderEquipedSkills() const { return _folderEquipedSkills.get(); }

    void Awake() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("_arrSkills", &SkillManager::_arrSkills);
    }

private:
    bool InRange(int index) const { return index >= 0 && index < NbSlots(); }

    SkillOwnerRef _owner;
    std::vector<SkillInfos> _arrSkills = std::vector<SkillInfos>(2);
    engine::Ref<engine::SceneObject> _folderEquipedSkills;
};

}  // namespace game
