#pragma once
#include <string>

#include "engine/core/Transform.h"
#include "game/sdk/BaseManager.h"

namespace game {

/// Plays effects and music by clip name.
class SoundManager : public BaseManager {
public:
    void PlayEffect(const std::string& song, float volume, const std::string& key, float delta);
    void PlayEffect(const std::string& song, float volume, float pitch, const std::string& key, float delta);
    void PlayEffect(const std::string& song, float volume, float pitch, engine::Transform* spacialParent,
                    float spacialMaxDistance, bool loop, const std::string& key, float delta);
    void PlayMusic(const std::string& song, float volume);

    void Awake() override;
};

}  // namespace game
