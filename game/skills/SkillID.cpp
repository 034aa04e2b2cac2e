/*
 * Turns a skill id into text by searching the LUMBER_ENUM_NAMES table.
 */
#include "game/skills/SkillID.h"

namespace game {

const char* SkillIDName(SkillID id) {
    for (auto& [v, n] : engine::EnumNames<SkillID>::items)
        if (v == id) return n;
    return "?";
}

}  // namespace game
