#pragma once
// The race frame over real content: the SDK root from its template, Game with its services,
// a bare user racer and the screens template wired into Game, on the simulated clock.
// Maps are tiny generated ones (a Map with a "Level<i>" marker child and its own music).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/arena/Map.h"
#include "game/arena/ResourcesManager.h"
#include "game/control/PlayerTPS.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/sdk/AdsManager.h"
#include "game/sdk/SettingManager.h"
#include "game/sdk/SoundManager.h"
#include "game/sdk/ads/AdNetwork.h"
#include "game/skills/ManagerSkillData.h"
#include "game/skills/SkillManager.h"
#include "game/ui/MenuGame.h"
#include "game/ui/MenuHome.h"
#include "game/ui/MenuLose.h"
#include "game/ui/MenuWin.h"
#include "tests/game/sdk/SdkWorld.h"

namespace uitest {

struct ScreensOptions {
    /// Configure ad unit ids (and a well-formed key) so the ad network starts.
    bool ads = false;
    /// The ad network reports that a consent dialog applies to this user.
    bool consentApplies = false;
    int maps = 3;
    /// The shipped skills with their catalogue, and a skill manager on the racer.
    bool skills = false;
};

struct ScreensWorld : sdktest::SdkWorld {
    ScreensOptions options;
    game::Game* gameC = nullptr;
    game::DataManager* data = nullptr;
    game::PlayerTPS* racer = nullptr;
    engine::SceneObject* screens = nullptr;
    game::MenuHome* home = nullptr;
    game::MenuGame* inGame = nullptr;
    game::MenuLose* lose = nullptr;
    game::MenuWin* win = nullptr;

    explicit ScreensWorld(ScreensOptions o = {}) : options(o) {
        namespace fs = std::filesystem;
        const fs::path real = LUMBER_CONTENT_DIR;
        fs::copy(real / "Characters", content.path() / "Characters", fs::copy_options::recursive);
        if (o.skills) {
            // Skills name their effects and the generator hut.
            fs::copy(real / "Skills", content.path() / "Skills", fs::copy_options::recursive);
            fs::copy(real / "Effects", content.path() / "Effects", fs::copy_options::recursive);
            fs::copy(real / "Arena", content.path() / "Arena", fs::copy_options::recursive);
        }
        fs::copy(real / "Fonts", content.path() / "Fonts", fs::copy_options::recursive);
        fs::create_directories(content.path() / "Bonus");  // the in-game screen's chest pointer
        fs::copy_file(real / "Bonus/ChestIndicator.json", content.path() / "Bonus/ChestIndicator.json");
        for (const char* e : {"Click", "Lose"}) content.Write(std::string("Sounds/Effects/") + e + ".wav", sdktest::MakeWav(0.2f));
        content.Write("Sounds/Musics/Home.wav", sdktest::MakeWav(2.0f));
        for (int i = 0; i < o.maps; ++i) {
            content.Write("Sounds/Musics/Map" + std::to_string(i) + ".wav", sdktest::MakeWav(2.0f));
            content.Write("Maps/Map" + std::to_string(i) + ".json",
                          nlohmann::json{{"components", {{{"type", "Map"}, {"music", "Map" + std::to_string(i)}}}},
                                         {"children", {{{"name", "Level" + std::to_string(i)}}}}}
                              .dump());
        }
        if (o.ads) {
            std::ifstream in(content.path() / "BVManager.json");
            nlohmann::json bv = nlohmann::json::parse(in);
            for (auto& c : bv["children"])
                if (c["name"] == "Config") {
                    auto& cfg = c["components"][0];
                    cfg["AndroidInterstitial"] = "inter-unit";
                    cfg["AndroidRewarded"] = "reward-unit";
                    cfg["SDK_KEY"] = std::string(43, 'k') + std::string(43, '_');
                }
            content.Write("BVManager.json", bv.dump());
        }
        if (o.consentApplies) {
            std::ifstream in(content.path() / "UI/AdCanvas.json");
            nlohmann::json ad = nlohmann::json::parse(in);
            for (auto& c : ad["components"])
                if (c["type"] == "AdNetwork") c["consentDialogApplies"] = true;
            content.Write("UI/AdCanvas.json", ad.dump());
        }
        ReloadContent(content.path());
    }

    /// Boots the SDK, builds the game objects and the screens, runs the first frame (Home).
    void Build() {
        root = game::BVBootstrapper::ExecuteBVManager(*scene);
        data = scene->CreateObject("DataManager")->AddComponent<game::DataManager>();
        scene->CreateObject("ResourcesManager")->AddComponent<game::ResourcesManager>();
        if (options.skills) scene->CreateObject("SkillCatalogue")->AddComponent<game::ManagerSkillData>();
        engine::SceneObject* racerObject = scene->CreateObject("Racer");
        if (options.skills) racerObject->AddComponent<game::SkillManager>();
        racer = racerObject->AddComponent<game::PlayerTPS>();
        engine::SceneObject* proto = resources->LoadTemplate("UI/Screens");
        EXPECT_NE(proto, nullptr) << "UI/Screens failed to load";
        if (!proto) return;
        screens = scene->Instantiate(*proto);
        home = screens->GetComponentInChildren<game::MenuHome>(true);
        inGame = screens->GetComponentInChildren<game::MenuGame>(true);
        lose = screens->GetComponentInChildren<game::MenuLose>(true);
        win = screens->GetComponentInChildren<game::MenuWin>(true);
        engine::SceneObject* g = scene->CreateObject("Game");
        g->SetActive(false);
        gameC = g->AddComponent<game::Game>();
        gameC->menuHome = home;
        gameC->menuGame = inGame;
        gameC->menuLose = lose;
        gameC->menuWin = win;
        g->SetActive(true);
        scene->RunFrames(1);
    }

    game::AdsManager& ads() { return *root->adsManager(); }
    game::ads::AdNetwork& network() { return *ads().network; }
    game::SettingManager& settings() { return *root->settingManager(); }

    /// A finger tap on the object (down, then up over it: a click when it is a live button).
    void Tap(engine::SceneObject& o) {
        auto& es = engine::EventSystem::Of(*scene);
        es.SimulatePress(o, 3);
        es.SimulateRelease(o, 3);
    }
    template <class C>
    void Tap(const engine::Ref<C>& c) {
        ASSERT_TRUE(c) << "no such button";
        Tap(c->object());
    }
    std::string MapLevel() const { return gametest::MapLevelName(*gameC); }
};

}  // namespace uitest
