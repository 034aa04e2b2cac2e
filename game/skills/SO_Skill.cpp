/*
 * Resolves a skill template from its path on demand and remembers either the result or the failure
 * for later calls.
 */
#include "game/skills/SO_Skill.h"

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/skills/Skill.h"

namespace game {

LUMBER_COMPONENT(SO_Skill);

Skill* SO_Skill::SkillTemplate(engine::Resources* resources) {
    if (Skill* t = _template.get()) return t;
    // A failure, including a call with null resources, is not retried even if the path changes;
    // setSkillTemplate clears the flag.
    if (_templateFailed) return nullptr;
    std::string where = "SO_Skill " + object().name() + " (" + SkillIDName(skillEnum) + "): field \"skill\": ";
    if (skill.empty()) {
        engine::Log::Error(where + "no skill template set");
    } else if (!resources) {
        engine::Log::Error(where + "no resources to load \"" + skill + "\"");
    } else if (Skill* t = resources->Load<Skill>(skill)) {
        _template = t;
        return t;
    } else {
        engine::Log::Error(where + "template \"" + skill + "\" did not load or has no Skill on its root");
    }
    _templateFailed = true;  // said once
    return nullptr;
}

void SO_Skill::setSkillTemplate(Skill* t) {
    _template = t;
    _templateFailed = false;
}

}  // namespace game
