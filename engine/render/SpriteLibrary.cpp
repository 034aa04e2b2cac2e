#include "engine/render/SpriteLibrary.h"

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/ImageFile.h"

namespace engine {

SpriteLibrary& SpriteLibrary::Of(Scene& scene) {
    if (auto* s = scene.GetSystem<SpriteLibrary>()) return *s;
    return scene.AddSystem<SpriteLibrary>();
}

const SpriteLibrary::Sprite* SpriteLibrary::Get(Scene& scene, std::string_view path) {
    auto it = cache_.find(path);
    if (it == cache_.end()) {
        std::optional<Sprite> sprite;
        std::optional<std::filesystem::path> file;
        if (Resources* r = scene.resources()) file = r->Resolve(path, ".png");
        Sprite s;
        if (file && ReadImage(*file, s.width, s.height, s.rgba))
            sprite = std::move(s);
        else
            Log::Error("sprite \"" + std::string(path) + "\": no readable PNG under the content root");
        it = cache_.emplace(std::string(path), std::move(sprite)).first;
    }
    return it->second ? &*it->second : nullptr;
}

std::size_t SpriteLibrary::loadedCount() const {
    std::size_t n = 0;
    for (const auto& [path, s] : cache_) n += s.has_value();
    return n;
}

}  // namespace engine
