#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneSystem.h"

namespace engine {

class Scene;

/// UI sprite pictures by resource path ("Skills/Icons/Dash" is content/Skills/Icons/Dash.png),
/// decoded once per scene when first asked for (the window renderer when it first draws
/// one; tests that read their pixels), so a headless run decodes none. A missing or
/// unreadable file logs one error naming the path and reads as none from then on.
class SpriteLibrary : public SceneSystem {
public:
    /// 8-bit RGBA pixels, rows from the top.
    struct Sprite {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
    };

    /// The scene's library, created on first use.
    static SpriteLibrary& Of(Scene& scene);

    /// The decoded sprite, or null (error logged on the first request) when there is none.
    const Sprite* Get(Scene& scene, std::string_view path);
    /// Whether the sprite's file is a readable PNG, reading its header only (error logged
    /// once when it is not): where a sprite is set, a bad file is named at once.
    bool Check(Scene& scene, std::string_view path);
    /// Number of sprites decoded so far.
    std::size_t loadedCount() const;

    void OnShutdown(Scene&) override {
        cache_.clear();
        checked_.clear();
    }

private:
    std::optional<std::filesystem::path> File(Scene& scene, std::string_view path) const;
    void Refuse(std::string_view path);

    std::map<std::string, std::optional<Sprite>, std::less<>> cache_;
    std::set<std::string, std::less<>> checked_;
};

}  // namespace engine
