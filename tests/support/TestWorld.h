#pragma once
// What every game test scene stands on: content, in-memory preferences, a platform and the
// scene, optionally with the SDK root and its sound service.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Preferences.h"
#include "game/arena/Map.h"
#include "game/core/Game.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/SoundManager.h"

namespace gametest {

/// Name of the level marker child of the game's current map, or "".
inline std::string MapLevelName(const game::Game& g) {
    game::Map* m = g.map();
    if (!m || m->object().transform().childCount() == 0) return "";
    return m->object().transform().GetChild(0)->object().name();
}

struct TestWorld {
    std::unique_ptr<engine::Resources> resources;
    engine::Preferences prefs{std::filesystem::path()};
    engine::Platform platform;
    std::unique_ptr<engine::Scene> scene;
    game::BVManager* sdk = nullptr;

    /// Builds the scene over `content`; with `withSdk` adds the SDK root and sound service.
    void OpenWorld(const std::filesystem::path& content, bool withSdk = true) {
        scene = std::make_unique<engine::Scene>();
        ReloadContent(content);
        scene->setPreferences(&prefs);
        scene->setPlatform(&platform);
        if (withSdk) {
            engine::SceneObject* root = scene->CreateObject("SDK");
            sdk = root->AddComponent<game::BVManager>();
            root->AddComponent<game::SoundManager>();
        }
    }
    /// Reads `content` afresh (after a test rewrote files in it).
    void ReloadContent(const std::filesystem::path& content) {
        resources = std::make_unique<engine::Resources>(content);
        resources->LoadLayers();
        scene->setResources(resources.get());
    }
};

}  // namespace gametest
