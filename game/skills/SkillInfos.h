#pragma once
#include "engine/core/Object.h"
#include "game/skills/SO_Skill.h"
#include "game/skills/Skill.h"

namespace game {

/// One skill slot: the equipped skill and the asset it came from, both none when empty.
/// The two are always written and cleared together.
struct SkillInfos {
    engine::Ref<Skill> skill;
    engine::Ref<SO_Skill> soSkill;

    template <class R>
    static void Reflect(R& r) {
        r.Field("skill", &SkillInfos::skill);
        r.Field("soSkill", &SkillInfos::soSkill);
    }
};

}  // namespace game
