#pragma once
// The program's game scene on the simulated clock, driven race after race on one shipped
// level with the user's racer on autopilot against the AI racers: for tests and benches
// that need to stand inside a race between two frames.
#include <cstdint>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "game/ai/Autopilot.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/sdk/BVBootstrapper.h"
#include "game/util/BVEnumExtensions.h"
#include "game/util/ExtensionMethods.h"

namespace enginetest {

struct RaceRig {
    bool echoBefore = engine::Log::echo();
    engine::Engine engine;
    engine::Ref<game::Game> game;
    int level;

    static engine::EngineConfig Config(std::uint64_t seed) {
        engine::EngineConfig cfg;
        cfg.headless = true;
        cfg.seed = seed;
        cfg.contentDir = LUMBER_CONTENT_DIR;
        return cfg;
    }
    /// `drawn` pretends a renderer shows the scene (headless runs skip what only shows).
    RaceRig(std::uint64_t seed, int level_, bool drawn = false) : engine(Config(seed)), level(level_) {
        engine::Log::SetEcho(false);
        if (drawn) engine.scene().setNothingDraws(false);
        game::ExtensionMethods::Seed(seed);
        game::BVEnumExtensions::Seed(seed);
        engine::Scene& scene = engine.scene();
        game::BVBootstrapper::ExecuteBVManager(scene);
        engine.preferences().SetInt(game::DataManager::LEVEL + "1", level);
        engine::SceneObject* root = scene.Instantiate(*engine.resources().LoadTemplate("Scenes/Game"));
        std::vector<game::Game*> games;
        root->GetComponentsInChildren(games, true);
        game = games.front();
        while (game->state() != game::Game::States::Home) engine.Step();
        game::Autopilot::Attach(scene);
    }
    ~RaceRig() {
        engine.Shutdown();
        engine::Log::SetEcho(echoBefore);
    }

    bool Over() const {
        auto s = game->state();
        return s == game::Game::States::Win || s == game::Game::States::Lose;
    }

    /// Starts a race and plays its first `seconds`.
    void PlayInto(double seconds) {
        engine::Scene& scene = engine.scene();
        double start = scene.time().timeAsDouble();
        game->setState(game::Game::States::Playing);
        while (scene.time().timeAsDouble() - start < seconds) engine.Step();
    }

    /// Plays one race from Home to its end (or 300 s); returns its game seconds.
    double Race() {
        engine::Scene& scene = engine.scene();
        double start = scene.time().timeAsDouble();
        game->setState(game::Game::States::Playing);
        while (scene.time().timeAsDouble() - start < 300) {
            engine.Step();
            if (Over()) break;
        }
        double seconds = scene.time().timeAsDouble() - start;
        // Back to the same map for the next one, as the retry button does.
        engine.preferences().SetInt(game::DataManager::LEVEL + "1", level);
        game->setState(game::Game::States::Home);
        engine.Step();
        return seconds;
    }
};

}  // namespace enginetest
