#pragma once
#include <map>
#include <string>

#include "engine/audio/AudioClip.h"
#include "game/core/AResourcesManager.h"

namespace game {

/// The effect and music clips by clip name: every sound file under "Sounds/Effects" and
/// "Sounds/Musics".
class SoundResourcesManager : public AResourcesManager {
public:
    std::map<std::string, engine::AudioClipPtr> effects;
    std::map<std::string, engine::AudioClipPtr> musics;

    /// Reads both folders (again); called by the sound service when it creates this.
    void Load();
    const engine::AudioClipPtr* FindEffect(const std::string& name) const;
    const engine::AudioClipPtr* FindMusic(const std::string& name) const;

    template <class R>
    static void Reflect(R& r) {
        AResourcesManager::Reflect(r);
    }

private:
    std::map<std::string, engine::AudioClipPtr> LoadFolder(const std::string& folder) const;
};

}  // namespace game
