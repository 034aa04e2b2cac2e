#pragma once
// A small game scene (Game, DataManager, ResourcesManager, racer, SDK root) over a
// temporary content folder, on the simulated clock.
#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Preferences.h"
#include "game/arena/Map.h"
#include "game/arena/ResourcesManager.h"
#include "game/control/PlayerTPS.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/SoundManager.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace gametest {

class GameFixture : public ::testing::Test, protected TestWorld {
protected:
    enginetest::TempDir content;
    game::Game* gameC = nullptr;
    game::DataManager* data = nullptr;
    game::ResourcesManager* res = nullptr;
    game::PlayerTPS* racer = nullptr;

    /// Writes `count` map templates Maps/Map0.. (each with a Map and a child named "Level<i>").
    void WriteMaps(int count) {
        for (int i = 0; i < count; ++i)
            content.Write("Maps/Map" + std::to_string(i) + ".json",
                          R"({"components": [{"type": "Map"}], "children": [{"name": "Level)" + std::to_string(i) +
                              R"("}]})");
    }
    /// Builds the scene; call after writing content.
    void Build(int ignoreFirstMapRandom = 0) {
        OpenWorld(content.path());
        data = scene->CreateObject("DataManager")->AddComponent<game::DataManager>();
        auto* rmObj = scene->CreateObject("ResourcesManager");
        rmObj->SetActive(false);
        res = rmObj->AddComponent<game::ResourcesManager>();
        res->ignoreFirstMapRandom = ignoreFirstMapRandom;
        rmObj->SetActive(true);
        racer = scene->CreateObject("Racer")->AddComponent<game::PlayerTPS>();
        gameC = scene->CreateObject("Game")->AddComponent<game::Game>();
    }
    void TearDown() override {
        if (scene) scene->Shutdown();
    }
    /// Name of the level marker child of the current map, or "".
    std::string CurrentMapLevel() const { return MapLevelName(*gameC); }
};

}  // namespace gametest
