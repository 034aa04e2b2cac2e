/*
 * Takes a snapshot of a race by reading the scene: the state name from the game, plank totals from
 * the bridges under its map, and the winner from the racers. Of fills the struct and ToJson turns
 * it into JSON without going back to the scene.
 */
#include "game/ai/RaceReport.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "game/ai/StateController.h"
#include "game/arena/Bridge.h"
#include "game/arena/Map.h"
#include "game/arena/TeamPlayer.h"

namespace game {

RaceReport RaceReport::Of(engine::Scene& scene, const Game& game) {
    RaceReport r;
    r.result = Game::StateName(game.state());
    if (Map* map = game.map()) {
        std::vector<Bridge*> bridges;
        map->object().GetComponentsInChildren(bridges, true);
        for (Bridge* b : bridges) {
            int t = static_cast<int>(b->team());
            // Several bridges of one team add up. A team value outside 0 to 3 is skipped, so the
            // index stays inside the four-entry array.
            if (t >= 0 && t < 4) r.planksLaid[static_cast<std::size_t>(t)] += b->plankCount();
        }
    }
    // The user's racer wins the Win; the AI racer that stopped in the win zone wins a Lose.
    for (TeamPlayer* p : scene.FindObjectsOfType<TeamPlayer>()) {
        // In a state other than Win or Lose this stays false for each racer, so both winner
        // strings stay empty.
        bool won = false;
        if (game.state() == Game::States::Win) won = p->isMainPlayer;
        if (game.state() == Game::States::Lose && !p->isMainPlayer)
            if (StateController* s = p->GetComponent<StateController>()) won = s->hasWon();
        if (won) {
            r.winner = p->object().name();
            r.winnerTeam = TeamName(p->team());
            break;
        }
    }
    return r;
}

nlohmann::json RaceReport::ToJson() const {
    nlohmann::json laid = nlohmann::json::object();
    // Walks the team numbers 0 to 3, so a team that laid nothing is still written, with 0.
    for (int t = 0; t < 4; ++t) laid[TeamName(static_cast<Team>(t))] = planksLaid[static_cast<std::size_t>(t)];
    return {{"result", result}, {"winner", winner}, {"winnerTeam", winnerTeam}, {"planksLaid", laid}};
}

}  // namespace game
