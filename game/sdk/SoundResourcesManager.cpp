/*
 * Fills two clip maps, effects and music, from their folders on Load, and answers lookups by exact
 * clip name from those maps.
 */
#include "game/sdk/SoundResourcesManager.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

LUMBER_COMPONENT(SoundResourcesManager);

std::map<std::string, engine::AudioClipPtr> SoundResourcesManager::LoadFolder(const std::string& folder) const {
    std::map<std::string, engine::AudioClipPtr> out;
    // Without a library the map stays empty, and of two clips with the same name the later one
    // wins.
    if (engine::AudioClipLibrary* lib = engine::AudioClipLibrary::Of(scene()))
        for (engine::AudioClipPtr& c : lib->LoadFolder(folder)) out[c->name()] = std::move(c);
    DebugLog("[" + folder + "] : " + std::to_string(out.size()) + " AudioClip load !");
    return out;
}

void SoundResourcesManager::Load() {
    effects = LoadFolder("Sounds/Effects");
    musics = LoadFolder("Sounds/Musics");
}

// The pointer leads into the map itself, so do not keep it across another Load, which replaces the
// entries.
const engine::AudioClipPtr* SoundResourcesManager::FindEffect(const std::string& name) const {
    auto it = effects.find(name);
    return it == effects.end() ? nullptr : &it->second;
}

const engine::AudioClipPtr* SoundResourcesManager::FindMusic(const std::string& name) const {
    auto it = musics.find(name);
    return it == musics.end() ? nullptr : &it->second;
}

}  // namespace game
