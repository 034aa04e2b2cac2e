#pragma once
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "game/core/Game.h"

namespace engine {
class Scene;
}

namespace game {

/// What a finished (or unfinished) race looks like from outside: the result, who reached
/// the win zone, and the planks each team laid into its bridges.
struct RaceReport {
    /// "Win", "Lose", or the state the game was left in.
    std::string result;
    /// Name and team of the racer that reached the win zone ("" when none did).
    std::string winner;
    std::string winnerTeam;
    /// Planks in the bridges of the current map, by team (Red, Blue, Green, Yellow).
    std::array<int, 4> planksLaid{};

    /// Reads the race of `game`'s current map.
    static RaceReport Of(engine::Scene& scene, const Game& game);
    /// {"result", "winner", "winnerTeam", "planksLaid": {"Red": n, ...}}.
    nlohmann::json ToJson() const;
};

}  // namespace game
