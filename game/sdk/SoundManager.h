#pragma once
#include <map>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/ObjectRecycler.h"
#include "engine/core/Transform.h"
#include "game/core/SoundEffectSetup.h"
#include "game/sdk/BaseManager.h"
#include "game/sdk/SoundElement.h"

namespace game {

class SoundResourcesManager;

/// Effects and music by clip name. Effect players are pooled per key (clip name + caller
/// key); a key plays at most once per `delta` seconds of game time. Every request is
/// also written to the trace, played or not. A player riding on something that goes (a
/// sunk plank, a bomb) goes silent with it and comes back to the manager as a new player of
/// its key would be, rather than being freed and made again.
class SoundManager : public BaseManager, public engine::ObjectRecycler {
public:
    /// Template of an effect player (a SoundElement on its root).
    engine::Ref<SoundElement> pfSoundElement;

    void PlayEffect(const std::string& song, float volume, const std::string& key, float delta);
    void PlayEffect(const std::string& song, float volume, float pitch, const std::string& key, float delta);
    void PlayEffect(const std::string& song, float volume, float pitch, engine::Transform* spacialParent,
                    float spacialMaxDistance, bool loop, const std::string& key, float delta);
    void PlayEffect(const std::string& song, const SoundEffectSetup& setup);

    /// Plays `song` from the start on the looping music player, when music is allowed.
    void PlayMusic(const std::string& song, float volume);
    void PauseMusic();
    /// Resumes the music when it is allowed.
    void UnPauseMusic();
    /// Resumes or pauses the music after the stored switch changed.
    void CheckStartStopMusic();
    /// Configuration switch and stored switch both on.
    bool CanMusic() const;
    bool CanEffect() const;

    /// The pooled player of an effect key, or none.
    SoundElement* effectPlayer(const std::string& effectKey) const;
    std::size_t effectPlayerCount() const { return _effects.size(); }
    /// The music player, once created.
    engine::AudioSource* musicPlayer() const { return _audioSourceMusics.get(); }
    SoundResourcesManager* resources() const { return _rc.get(); }

    /// Registers with the root and creates its clip loader.
    void Awake() override;
    /// Takes back a player whose carrier is destroyed (see engine::ObjectRecycler).
    bool Recycle(engine::SceneObject& root) override;
    /// Also when the carrier goes down with its parent (a plank with its map).
    bool RecyclesFromDestroyedParents() const override { return true; }

    template <class R>
    static void Reflect(R& r) {
        BaseManager::Reflect(r);
        r.Field("pfSoundElement", &SoundManager::pfSoundElement);
    }

private:
    SoundElement* CreateEffectPlayer(const std::string& song, const std::string& effectKey);

    engine::Ref<engine::AudioSource> _audioSourceMusics;
    std::map<std::string, engine::Ref<SoundElement>> _effects;
    engine::Ref<SoundResourcesManager> _rc;
    engine::Ref<engine::SceneObject> _resting;  // inactive: where a player is put to rest on its way back
    std::string _keyScratch;
};

}  // namespace game
