#pragma once
#include <map>
#include <string>

#include "game/core/AResourcesManager.h"

namespace game {

/// A sound file found in content, by clip name (its file name without extension).
struct SoundClip {
    std::string name;
    /// Resource path of the file, without extension.
    std::string path;
    std::string extension;
};

/// The effect and music clips, by name: every sound file under "Sounds/Effects" and
/// "Sounds/Musics" (".wav" and ".ogg").
class SoundResourcesManager : public AResourcesManager {
public:
    std::map<std::string, SoundClip> effects;
    std::map<std::string, SoundClip> musics;

    /// Reads both folders (again); called by the sound service when it creates this.
    void Load();
    const SoundClip* FindEffect(const std::string& name) const;
    const SoundClip* FindMusic(const std::string& name) const;

    template <class R>
    static void Reflect(R& r) {
        AResourcesManager::Reflect(r);
    }

private:
    std::map<std::string, SoundClip> LoadFolder(const std::string& folder) const;
};

}  // namespace game
