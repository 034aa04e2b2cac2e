#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneSystem.h"

namespace engine {

class Scene;

/// UI sprite pictures by resource path ("Skills/Icons/Dash" is content/Skills/Icons/Dash.png),
/// decoded once per scene whether or not there is a window: the window renderer uploads
/// them as textures, headless runs and tests read their size and pixels. A missing or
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
    /// Number of sprites decoded so far.
    std::size_t loadedCount() const;

    void OnShutdown(Scene&) override { cache_.clear(); }

private:
    std::map<std::string, std::optional<Sprite>, std::less<>> cache_;
};

}  // namespace engine
