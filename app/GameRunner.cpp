#include "app/GameRunner.h"

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/WindowModule.h"
#include "engine/input/InputScript.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ai/Autopilot.h"
#include "game/ai/RaceReport.h"
#include "game/arena/Map.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/sdk/BVBootstrapper.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/RumbleHapticDevice.h"
#include "game/util/BVEnumExtensions.h"
#include "game/util/ExtensionMethods.h"

#ifndef LUMBER_CONTENT_DIR
#define LUMBER_CONTENT_DIR "content"
#endif

namespace app {

namespace {

bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w);
}

/// A full-screen message over everything else, for failures the player must see.
void ShowError(engine::Scene& scene, const std::string& message) {
    engine::SceneObject* canvasObject = scene.CreateObject("ErrorCanvas");
    canvasObject->AddComponent<engine::Canvas>()->sortingOrder = 1000;
    engine::SceneObject* back = scene.CreateObject("Back", &canvasObject->transform());
    auto* backRect = back->AddComponent<engine::RectTransform>();
    backRect->setAnchorMin({0, 0});
    backRect->setAnchorMax({1, 1});
    back->AddComponent<engine::Image>()->setColor(engine::Color{0.1f, 0.1f, 0.12f, 0.92f});
    engine::SceneObject* label = scene.CreateObject("Message", &canvasObject->transform());
    auto* rect = label->AddComponent<engine::RectTransform>();
    rect->setAnchorMin({0.08f, 0.3f});
    rect->setAnchorMax({0.92f, 0.7f});
    auto* text = label->AddComponent<engine::Text>();
    text->fontSize = 28;
    text->setColor(engine::Color{1, 1, 1, 1});
    text->setText(message);
}

}  // namespace

int RunGame(const Options& o) {
    engine::EngineConfig cfg;
    cfg.headless = o.headless || !HasDisplay();
    cfg.fps = o.fps;
    cfg.seed = o.seed;
    cfg.offline = o.offline;
    cfg.contentDir = o.contentDir.empty() ? std::filesystem::path(LUMBER_CONTENT_DIR) : std::filesystem::path(o.contentDir);
    cfg.dataDir = o.dataDir.empty() ? engine::Engine::DefaultDataDir() : std::filesystem::path(o.dataDir);
#ifndef NDEBUG
    cfg.developmentBuild = true;
#endif
    std::error_code ec;
    if (!std::filesystem::is_directory(cfg.contentDir, ec)) {
        std::fprintf(stderr, "lumberlane: --content: \"%s\" is not a directory\n", cfg.contentDir.c_str());
        return 2;
    }
    if (!cfg.headless) {
        // Without its module a window run cannot open a window: say so rather than run blind.
        std::string why;
        if (!engine::WindowModule::Load(why)) {
            std::fprintf(stderr, "lumberlane: %s (run with --headless to play without a window)\n", why.c_str());
            return 4;
        }
    }
    if (!o.traceFile.empty()) {
        std::string why;
        if (!engine::Trace::Open(o.traceFile, &why)) {
            std::fprintf(stderr, "lumberlane: --trace: cannot write \"%s\": %s\n", o.traceFile.c_str(), why.c_str());
            return 2;
        }
    }
    std::optional<std::vector<engine::InputScriptEvent>> script;
    if (!o.scriptFile.empty()) {
        std::string why;
        script = engine::InputScript::Load(o.scriptFile, why);
        if (!script) {
            std::fprintf(stderr, "lumberlane: --script: %s\n", why.c_str());
            return 2;
        }
    }
    long frameLimit = o.frames;
    double secondsLimit = o.maxSeconds;
    if (cfg.headless && frameLimit == 0 && secondsLimit == 0) secondsLimit = 300;  // a demo race is bounded

    // Every shared generator follows the one seed, so a run can be replayed.
    game::ExtensionMethods::Seed(o.seed);
    game::BVEnumExtensions::Seed(o.seed);
    engine::Engine engine(cfg);
    if (engine.preferences().inUseElsewhere()) {
        std::fprintf(stderr, "lumberlane: --data-dir: \"%s\" is in use by another running instance; "
                             "close it or choose another data directory\n", cfg.dataDir.c_str());
        engine::Trace::Close();
        return 3;
    }
    // The start-up's counter writes (launches, games) go to disk in one transaction.
    engine.preferences().BeginBatch();
    engine::Scene& scene = engine.scene();
    if (script) scene.AddSystem<engine::InputScript>(std::move(*script));
    game::BVManager::SetTestBuild(cfg.developmentBuild);
    game::BVManager::SetDataDirectory(cfg.dataDir);
    game::RumbleHapticDevice haptics(scene);
    game::HapticDevice::Install(&haptics);
    game::BVBootstrapper::ExecuteBVManager(scene);

    game::Game* gamePtr = nullptr;
    // The game scene is built once a run: its prototype itself becomes the scene's root.
    if (engine::SceneObject* root = engine.resources().TakeTemplate("Scenes/Game", scene)) {
        std::vector<game::Game*> games;
        root->GetComponentsInChildren(games, true);
        if (!games.empty()) gamePtr = games.front();
        // --level plays that level in this session only; the saved progress is kept.
        std::vector<game::DataManager*> stores;
        root->GetComponentsInChildren(stores, true);
        if (o.level > 0)
            for (game::DataManager* d : stores) d->PlayLevel(o.level);
    } else {
        engine::Log::Error("Scenes/Game could not be loaded");
        engine::Trace::Close();
        return 1;
    }
    engine::Ref<game::Game> gameRef(gamePtr);

    // Without a display (and without --headless asked for) the program plays a demo race;
    // --autopilot does the same anywhere. The user's racer is driven by the AI, Play is
    // pressed once Home is up, and the run ends shortly after the race does.
    const bool demo = o.autopilot || (cfg.headless && !o.headless);
    double raceStart = -1, raceEnd = -1;
    // The first frame enters Home and builds the level: without a map there is no race
    // to wait for, so the run ends then with the reason instead of timing out.
    auto noMap = [&] { return gameRef && gameRef->state() == game::Game::States::Home && !gameRef->map(); };
    auto failNoMap = [&] {
        std::string why = "no map could be loaded for level " +
                          std::to_string(engine.preferences().GetInt(game::DataManager::LEVEL + "1", 1)) +
                          " (see the errors above)";
        engine::Log::Error(why);
        if (!cfg.headless) {
            // In a window the player sees why there is no race until they close it.
            ShowError(scene, "This level cannot start:\nno map could be loaded.\n\nThe log names the damaged file.\n"
                             "Check the game's files and restart.");
            if (frameLimit != 1) engine.Run(frameLimit > 0 ? frameLimit - 1 : 0, secondsLimit);
            if (!o.screenshotFile.empty())
                if (engine::Renderer* r = engine::Renderer::Of(scene)) r->SaveScreenshot(o.screenshotFile);
        }
        nlohmann::json summary = {{"state", "Error"}, {"error", why}, {"seed", o.seed}, {"headless", cfg.headless}};
        engine::Trace::Emit("summary", summary);
        std::printf("%s\n", summary.dump().c_str());
        engine.Shutdown();
        game::HapticDevice::Install(nullptr);
        engine::Trace::Close();
        return 1;
    };
    if (demo) {
        long frames = 0;
        auto limitReached = [&] {
            return engine.platform().quitRequested() || (frameLimit > 0 && frames >= frameLimit) ||
                   (secondsLimit > 0 && scene.time().timeAsDouble() >= secondsLimit);
        };
        bool attached = false;
        while (!limitReached()) {
            engine.Step();
            ++frames;
            if (frames == 1 && noMap()) return failNoMap();
            game::Game* g = gameRef.get();
            if (!g) continue;
            if (!attached && g->state() == game::Game::States::Home) {
                attached = game::Autopilot::Attach(scene) != nullptr;
                g->setState(game::Game::States::Playing);
                raceStart = scene.time().timeAsDouble();
            }
            if (frames == 1) engine.preferences().Commit();
            bool over = g->state() == game::Game::States::Win || g->state() == game::Game::States::Lose;
            if (over && raceEnd < 0) raceEnd = scene.time().timeAsDouble();
            if (over && scene.time().timeAsDouble() - raceEnd >= 0.5) break;  // let the finish play out
        }
    } else {
        engine.Step();
        engine.preferences().Commit();
        if (noMap()) return failNoMap();
        if (frameLimit != 1) engine.Run(frameLimit > 0 ? frameLimit - 1 : 0, secondsLimit);
    }

    bool screenshotOk = true;
    if (!o.screenshotFile.empty()) {
        engine::Renderer* renderer = engine::Renderer::Of(scene);
        screenshotOk = renderer && renderer->SaveScreenshot(o.screenshotFile);
        if (!screenshotOk)
            engine::Log::Error("--screenshot: could not write \"" + o.screenshotFile + "\"" +
                               (renderer && !renderer->hasDisplay() ? " (no display: run with a window or under Xvfb)" : ""));
    }

    nlohmann::json summary = {
        {"state", gameRef ? game::Game::StateName(gameRef->state()) : "None"},
        {"frames", scene.time().frameCount()},
        {"gameTime", scene.time().time()},
        {"seed", o.seed},
        {"headless", cfg.headless},
    };
    if (demo && gameRef) {
        game::RaceReport report = game::RaceReport::Of(scene, *gameRef);
        summary.update(report.ToJson());
        summary["raceTime"] = raceStart < 0 ? 0.0 : (raceEnd < 0 ? scene.time().timeAsDouble() : raceEnd) - raceStart;
        summary["autopilot"] = true;
    }
    engine::Trace::Emit("summary", summary);
    std::printf("%s\n", summary.dump().c_str());
    // Out before the save and the teardown, so that a reader of the pipe has the result
    // while the process still closes its files.
    std::fflush(stdout);
    const int code = screenshotOk ? 0 : 1;
    if (o.exitWithoutTeardown && cfg.headless) {
        // Saved and flushed, the process ends here: tearing thousands of objects down one
        // by one would cost more than the rest of a short run. The system frees it all.
        engine.FinishForExit();
        game::HapticDevice::Install(nullptr);
        engine::Trace::Close();
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(code);
    }
    engine.Shutdown();
    game::HapticDevice::Install(nullptr);
    engine::Trace::Close();
    return code;
}

}  // namespace app
