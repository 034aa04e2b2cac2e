/*
 * Fills and serves a map from skill id to data asset. Awake publishes the instance in a shared
 * slot and then loads its folder, and the static GetSkillSO looks ids up through that slot.
 */
#include "game/skills/ManagerSkillData.h"

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/SceneSingleton.h"
#include "game/skills/SO_Skill.h"

namespace game {

LUMBER_COMPONENT(ManagerSkillData);

ManagerSkillData* ManagerSkillData::Instance() { return SceneInstanceSlot<ManagerSkillData>().get(); }

SO_Skill* ManagerSkillData::GetSkillSO(SkillID skillType) {
    ManagerSkillData* m = Instance();
    if (m) {
        auto it = m->dictSkills.find(skillType);
        if (it != m->dictSkills.end())
            if (SO_Skill* so = it->second.get()) return so;
    }
    // Reached when there is no catalogue, no entry for the id, or an entry whose asset is gone.
    engine::Log::Warning(std::string("Cant find skill ") + SkillIDName(skillType) +
                         ". Is it added toManagerSkillData's dictionary ?");
    return nullptr;
}

void ManagerSkillData::Awake() {
    BVBehaviour::Awake();
    SceneInstanceSlot<ManagerSkillData>() = this;  // the newest catalogue wins
    if (!_folder.empty()) LoadFolder(_folder);
}

void ManagerSkillData::OnDestroy() {
    BVBehaviour::OnDestroy();
    ReleaseSceneInstance(this);
}

void ManagerSkillData::LoadFolder(const std::string& folder) {
    engine::Resources* resources = scene().resources();
    if (!resources) return;
    // The slash search starts after this prefix: for "Skills/" it begins at index 7, so "Skills/A"
    // is kept and "Skills/Sub/A" is skipped.
    const std::string prefix = folder + "/";
    for (const std::string& path : resources->List(folder)) {
        // Only the folder's own files: skill templates live in sub-folders.
        if (path.find('/', prefix.size()) != std::string::npos) continue;
        SO_Skill* so = resources->Load<SO_Skill>(path);
        if (!so) {
            engine::Log::Error(path + ": did not load or has no SO_Skill on its root");
            continue;
        }
        // NONE is the field's default, so an asset that never set its id ends up here.
        if (so->skillEnum == SkillID::NONE) {
            engine::Log::Warning(path + ": field \"skillEnum\" is NONE; left out of the catalogue");
            continue;
        }
        // try_emplace leaves an existing entry alone, which lets entries set before the load win.
        auto [it, added] = dictSkills.try_emplace(so->skillEnum, so);
        // Meeting the same asset again is no conflict and passes silently.
        if (!added && it->second.get() != so) {
            // The id is present but its reference is empty, so this asset fills it.
            if (!it->second) {
                it->second = so;
            } else {
                engine::Log::Warning(path + ": skill " + SkillIDName(so->skillEnum) +
                                     " is already in the catalogue; this one is ignored");
            }
        }
    }
}

}  // namespace game
