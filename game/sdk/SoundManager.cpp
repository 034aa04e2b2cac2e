#include "game/sdk/SoundManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/sdk/BVManager.h"

namespace game {

LUMBER_COMPONENT(SoundManager);

void SoundManager::Awake() {
    if (BVManager* m = bvManager()) m->setSoundManager(this);
}

void SoundManager::PlayEffect(const std::string& song, float volume, const std::string& key, float delta) {
    PlayEffect(song, volume, 1.0f, nullptr, 10.0f, false, key, delta);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, const std::string& key,
                              float delta) {
    PlayEffect(song, volume, pitch, nullptr, 10.0f, false, key, delta);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, engine::Transform* spacialParent,
                              float spacialMaxDistance, bool loop, const std::string& key, float delta) {
    engine::Trace::Emit("sound", {{"name", song},
                                  {"volume", volume},
                                  {"pitch", pitch},
                                  {"spatial", spacialParent != nullptr},
                                  {"maxDistance", spacialMaxDistance},
                                  {"loop", loop},
                                  {"key", key},
                                  {"delta", delta}});
}

void SoundManager::PlayMusic(const std::string& song, float volume) {
    engine::Trace::Emit("music", {{"name", song}, {"volume", volume}});
}

}  // namespace game
