#include "game/sdk/SoundResourcesManager.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {

LUMBER_COMPONENT(SoundResourcesManager);

std::map<std::string, SoundClip> SoundResourcesManager::LoadFolder(const std::string& folder) const {
    std::map<std::string, SoundClip> out;
    engine::Resources* r = scene().resources();
    if (!r) return out;
    for (const char* ext : {".wav", ".ogg"}) {
        for (const std::string& path : r->List(folder, ext)) {
            std::size_t slash = path.find_last_of('/');
            std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
            out[name] = SoundClip{name, path, ext};
        }
    }
    DebugLog("[" + folder + "] : " + std::to_string(out.size()) + " AudioClip load !");
    return out;
}

void SoundResourcesManager::Load() {
    effects = LoadFolder("Sounds/Effects");
    musics = LoadFolder("Sounds/Musics");
}

const SoundClip* SoundResourcesManager::FindEffect(const std::string& name) const {
    auto it = effects.find(name);
    return it == effects.end() ? nullptr : &it->second;
}

const SoundClip* SoundResourcesManager::FindMusic(const std::string& name) const {
    auto it = musics.find(name);
    return it == musics.end() ? nullptr : &it->second;
}

}  // namespace game
