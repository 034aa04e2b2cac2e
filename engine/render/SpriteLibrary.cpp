/*
 * Caches sprite lookups for one scene, failures included. Get stores decoded pixels in cache_,
 * while Check only notes a good header in checked_; both pass failures to Refuse, whose empty
 * cache_ entry stops further file reads and log lines. Both look in cache_ first, so a decode
 * result outranks an earlier header check.
 */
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

std::optional<std::filesystem::path> SpriteLibrary::File(Scene& scene, std::string_view path) const {
    if (Resources* r = scene.resources()) return r->Resolve(path, ".png");
    return std::nullopt;
}

void SpriteLibrary::Refuse(std::string_view path) {
    Log::Error("sprite \"" + std::string(path) + "\": no readable PNG under the content root");
    cache_.emplace(std::string(path), std::nullopt);
    // A header can pass Check and the full decode still fail in Get, so the path may be listed
    // here.
    checked_.erase(std::string(path));
}

const SpriteLibrary::Sprite* SpriteLibrary::Get(Scene& scene, std::string_view path) {
    auto it = cache_.find(path);
    if (it == cache_.end()) {
        auto file = File(scene, path);
        Sprite s;
        if (!file || !ReadImage(*file, s.width, s.height, s.rgba)) {
            Refuse(path);
            return nullptr;
        }
        it = cache_.emplace(std::string(path), std::move(s)).first;
    }
    // Map nodes do not move, so this pointer stays valid while other sprites load, until
    // OnShutdown clears the cache.
    return it->second ? &*it->second : nullptr;
}

bool SpriteLibrary::Check(Scene& scene, std::string_view path) {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second.has_value();
    if (checked_.count(path)) return true;
    auto file = File(scene, path);
    int w = 0, h = 0;
    if (!file || !ReadImageSize(*file, w, h)) {
        Refuse(path);
        return false;
    }
    checked_.emplace(path);
    return true;
}

std::size_t SpriteLibrary::loadedCount() const {
    std::size_t n = 0;
    for (const auto& [path, s] : cache_) n += s.has_value();
    return n;
}

}  // namespace engine
