#pragma once
#include <map>
#include <string>

#include "engine/core/Object.h"
#include "game/core/BVBehaviour.h"
#include "game/skills/SkillID.h"

namespace game {

class SO_Skill;

/// The game-wide skill catalogue: SkillID to SO_Skill. On creation (before other
/// components of the same instantiate) it becomes the catalogue, replacing any earlier
/// one, and reads every SO_Skill of its content folder.
class ManagerSkillData : public BVBehaviour {
public:
    /// Folder of the SO_Skill assets ("Skills"; templates in sub-folders are not read).
    std::string _folder = "Skills";
    /// The catalogue. Entries set here (tests, content) stay; the folder adds the rest.
    std::map<SkillID, engine::Ref<SO_Skill>> dictSkills;

    /// The current catalogue, or none.
    static ManagerSkillData* Instance();
    /// The catalogue's entry for `skillType`; none (with a warning) when it has none.
    static SO_Skill* GetSkillSO(SkillID skillType);

    /// Reads the SO_Skill assets of `folder` into the catalogue; later duplicates of an id
    /// are ignored with a warning naming the file.
    void LoadFolder(const std::string& folder);

    int executionOrder() const override { return -1; }
    void Awake() override;
    void OnDestroy() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("_folder", &ManagerSkillData::_folder);
    }
};

}  // namespace game
