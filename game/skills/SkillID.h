#pragma once
#include <cstdint>

#include "engine/reflect/FieldTraits.h"

namespace game {

/// The kinds of skill. Values are stored in content and saves, so they never change.
enum class SkillID : std::int32_t {
    NONE = 0,
    Dash = 1,
    Duplicate = 2,
    Magnet = 3,
    Convert = 4,
    FireballBoomrang = 5,
    PushPull = 6,
    Jump = 7,
    BuildGenerator = 8,
};

/// The enum name ("Dash", "NONE"...), or the number for a value without a name.
const char* SkillIDName(SkillID id);

}  // namespace game

LUMBER_ENUM_NAMES(game::SkillID, {game::SkillID::NONE, "NONE"}, {game::SkillID::Dash, "Dash"},
                  {game::SkillID::Duplicate, "Duplicate"}, {game::SkillID::Magnet, "Magnet"},
                  {game::SkillID::Convert, "Convert"}, {game::SkillID::FireballBoomrang, "FireballBoomrang"},
                  {game::SkillID::PushPull, "PushPull"}, {game::SkillID::Jump, "Jump"},
                  {game::SkillID::BuildGenerator, "BuildGenerator"});
