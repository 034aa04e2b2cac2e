#pragma once
#include <array>

#include "engine/math/Color.h"
#include "engine/reflect/FieldTraits.h"

namespace game {

/// The four colour teams. Values index colour lists and random draws, so the order is fixed.
enum class Team : int { None = -1, Red = 0, Blue = 1, Green = 2, Yellow = 3 };

/// "Red", "Blue", "Green", "Yellow" or "None".
const char* TeamName(Team team);

/// Team colours indexed by team value (Red, Blue, Green, Yellow).
inline constexpr std::array<engine::Color, 4> kTeamColors = {
    engine::Color{0.9245283f, 0.2825916f, 0.2825916f, 1},
    engine::Color{0.2823529f, 0.7827557f, 0.9254902f, 1},
    engine::Color{0.619126f, 0.9254902f, 0.2823529f, 1},
    engine::Color{0.9254902f, 0.916249f, 0.2823529f, 1},
};

}  // namespace game

LUMBER_ENUM_NAMES(game::Team, {game::Team::None, "None"}, {game::Team::Red, "Red"}, {game::Team::Blue, "Blue"},
                  {game::Team::Green, "Green"}, {game::Team::Yellow, "Yellow"});
