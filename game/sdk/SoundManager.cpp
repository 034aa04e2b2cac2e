/*
 * Plays effects through a pool of players, one for each song and key, and music through a single
 * looping source. The effect overloads all end in the one taking a SoundEffectSetup, which checks
 * the switches, finds the clip, applies the cooldown and sets up the player. A player made from
 * the template can return to the pool through Recycle, while a destroyed one removes its own
 * entry. Awake must run first, since it creates the object that holds the clips.
 */
#include "game/sdk/SoundManager.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/sdk/BVConfig.h"
#include "game/sdk/BVDataManager.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/SoundResourcesManager.h"

namespace game {

LUMBER_COMPONENT(SoundManager);

namespace {
void TraceEffect(const std::string& song, const SoundEffectSetup& s, bool played) {
    // Leaves early so that the record is not built when nobody traces.
    if (!engine::Trace::enabled()) return;
    engine::Trace::Emit("sound", {{"name", song},
                                  {"volume", s.volume},
                                  {"pitch", s.pitch},
                                  {"key", s.key},
                                  {"delta", s.delta},
                                  {"spatial", s.spacialParent != nullptr},
                                  {"maxDistance", s.spacialMaxDistance},
                                  {"loop", s.loop},
                                  {"played", played}});
}

void TraceMusic(const std::string& song, float volume, bool played) {
    if (!engine::Trace::enabled()) return;
    engine::Trace::Emit("music", {{"name", song}, {"volume", volume}, {"played", played}});
}
}  // namespace

void SoundManager::Awake() {
    if (BVManager* m = bvManager()) m->setSoundManager(this);
    engine::SceneObject* o = scene().CreateObject("SoundResourcesManager", &transform());
    SoundResourcesManager* rc = o->AddComponent<SoundResourcesManager>();
    rc->Load();
    _rc = rc;
    engine::SceneObject* resting = scene().CreateObject("RestingPlayers", &transform());
    // Inactive, so that Recycle can move a player through it asleep.
    resting->SetActive(false);
    _resting = resting;
}

// Takes a pooled player back instead of losing it with its carrier: finds its entry, retires the
// object, restores the template's settings and hangs it under the manager again. It returns false
// when the object is no pooled player, when the template or resting place is gone, or when the
// scene refuses.
bool SoundManager::Recycle(engine::SceneObject& root) {
    SoundElement* e = root.GetComponent<SoundElement>();
    const SoundElement* proto = pfSoundElement.get();
    engine::SceneObject* resting = _resting.get();
    if (!e || !proto || !resting) return false;
    auto it = _effects.begin();
    while (it != _effects.end() && it->second.raw() != e) ++it;
    if (it == _effects.end()) return false;
    // Disabled on the way (its sound stops) and under a new identity, as a new player is.
    if (!scene().Retire(root, proto->object(), resting->transform(), engine::Scene::RetireMode::Asleep)) return false;
    // Clears the cooldown, so the key may play again at once.
    e->time = 0;
    if (!e->audioSource) e->audioSource = e->GetComponent<engine::AudioSource>();  // its own, renewed
    const engine::AudioSource* from = proto->audioSource.get();
    if (!from) from = proto->GetComponent<engine::AudioSource>();
    if (engine::AudioSource* src = e->audioSource.get(); src && from) {
        // PlayEffect sets blend, rolloff and distance only for spatial effects, and clip and loop
        // only for looping ones. Without this reset the last use would leak into the next.
        src->setClip(from->clip());
        src->setLoop(from->loop());
        src->setVolume(from->volume());
        src->setPitch(from->pitch());
        src->setSpatialBlend(from->spatialBlend());
        src->setRolloffMode(from->rolloffMode());
        src->setMinDistance(from->minDistance());
        src->setMaxDistance(from->maxDistance());
    }
    engine::Transform& t = root.transform();
    t.SetParent(&transform(), false);
    t.setLocalPosition(proto->transform().localPosition());
    t.setLocalRotation(proto->transform().localRotation());
    t.setLocalScale(proto->transform().localScale());
    // Stores a fresh reference, because the retired object now has a new identity.
    it->second = e;
    return true;
}

bool SoundManager::CanEffect() const {
    BVManager* m = bvManager();
    const BVConfig* c = m ? m->bvConfig.get() : nullptr;
    const BVDataManager* d = m ? m->dataManager() : nullptr;
    // A missing config or data manager does not block sound; where both exist, both must allow it.
    return (!c || c->SoundEffect) && (!d || d->GetSoundEffect());
}

bool SoundManager::CanMusic() const {
    BVManager* m = bvManager();
    const BVConfig* c = m ? m->bvConfig.get() : nullptr;
    const BVDataManager* d = m ? m->dataManager() : nullptr;
    return (!c || c->SoundMusic) && (!d || d->GetSoundMusic());
}

void SoundManager::PlayEffect(const std::string& song, float volume, const std::string& key, float delta) {
    // Settings that an overload does not take keep the defaults of SoundEffectSetup.
    SoundEffectSetup s;
    s.volume = volume;
    s.key = key;
    s.delta = delta;
    PlayEffect(song, s);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, const std::string& key,
                              float delta) {
    SoundEffectSetup s;
    s.volume = volume;
    s.pitch = pitch;
    s.key = key;
    s.delta = delta;
    PlayEffect(song, s);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, engine::Transform* spacialParent,
                              float spacialMaxDistance, bool loop, const std::string& key, float delta) {
    SoundEffectSetup s;
    s.volume = volume;
    s.pitch = pitch;
    s.spacialParent = spacialParent;
    s.spacialMaxDistance = spacialMaxDistance;
    s.loop = loop;
    s.key = key;
    s.delta = delta;
    PlayEffect(song, s);
}

SoundElement* SoundManager::effectPlayer(const std::string& effectKey) const {
    auto it = _effects.find(effectKey);
    return it == _effects.end() ? nullptr : it->second.get();
}

SoundElement* SoundManager::CreateEffectPlayer(const std::string& song, const std::string& effectKey) {
    SoundElement* e = nullptr;
    if (pfSoundElement) {
        e = scene().Instantiate(*pfSoundElement, &transform());
        e->object().setName("AudioSourceEffects-" + song);
        // Its carrier may go: then it comes back here (Recycle), readied now while building.
        e->object().setRecycler(this, &pfSoundElement->object());
        // Sized for the whole pool, with one more for the player being built, which is not in the
        // map yet. With 3 players pooled and 2 components on the new one, that is (3 + 1) * (1 +
        // 2) = 12.
        scene().ReserveRetirements(this, (_effects.size() + 1) * (1 + e->object().components().size()));
        if (engine::SceneObject* resting = _resting.get()) resting->transform().ReserveChildren(_effects.size() + 1);
    } else {
        e = scene().CreateObject("AudioSourceEffects-" + song, &transform())->AddComponent<SoundElement>();
    }
    // The callback holds a reference rather than a bare this, since the manager may be gone before
    // the player.
    engine::Ref<SoundManager> self(this);
    // The key is captured by copy: the caller passes _keyScratch, which the next effect
    // overwrites.
    e->onDestroyAction = [self, effectKey, raw = e] {
        SoundManager* m = self.get();
        if (!m) return;
        auto it = m->_effects.find(effectKey);
        // Only forget the key if it still points at this player.
        if (it != m->_effects.end() && it->second.raw() == raw) m->_effects.erase(it);
    };
    _effects[effectKey] = e;
    return e;
}

void SoundManager::PlayEffect(const std::string& song, const SoundEffectSetup& s) {
    // Drops entries whose player no longer exists, so the map does not gather dead keys.
    std::erase_if(_effects, [](const auto& kv) { return !kv.second; });
    if (!CanEffect()) {
        TraceEffect(song, s, false);
        return;
    }
    const engine::AudioClipPtr* clip = _rc ? _rc->FindEffect(song) : nullptr;
    if (!clip) {
        engine::Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND " + song);
        TraceEffect(song, s, false);
        return;
    }
    // The pool key is the song followed by the caller's key, so "hit" with "A" and "hit" with "B"
    // have separate players and cooldowns. The member string is reused to spare an allocation on
    // repeated plays.
    _keyScratch.assign(song);
    _keyScratch.append(s.key);
    const float now = scene().time().time();
    SoundElement* e = effectPlayer(_keyScratch);
    // With a delta of 0.1, an effect played at 2.0 s sets the limit to 2.1 s: a call at 2.05 s is
    // dropped, and one at 2.1 s plays.
    if (e && now < e->time) {
        TraceEffect(song, s, false);
        return;
    }
    if (!e) e = CreateEffectPlayer(song, _keyScratch);
    e->time = now + s.delta;
    engine::AudioSource* src = e->audioSource.get();
    if (!src) return;
    src->setVolume(s.volume);
    src->setPitch(s.pitch);
    if (s.spacialParent) {
        // The player follows the newest parent and dies with it.
        e->transform().SetParent(s.spacialParent, false);
        // Puts the player at its parent's origin, so the sound comes from there.
        e->transform().setLocalPosition(engine::Vector3(0, 0, 0));
        src->setSpatialBlend(1);
        src->setRolloffMode(engine::AudioRolloff::Linear);
        src->setMaxDistance(s.spacialMaxDistance);
    }
    // A loop needs its clip set on the source, while a single effect hands the clip straight to
    // the call.
    if (s.loop) {
        src->setClip(*clip);
        src->setLoop(true);
        src->Play();
    } else {
        src->PlayOneShot(*clip);
    }
    TraceEffect(song, s, true);
}

void SoundManager::PlayMusic(const std::string& song, float volume) {
    // A song refused here is not remembered, so it has to be requested again once music is on.
    if (!CanMusic()) {
        TraceMusic(song, volume, false);
        return;
    }
    // Created on first use and then shared, so a new song replaces the one before it.
    if (!_audioSourceMusics) {
        engine::SceneObject* o = scene().CreateObject("AudioSourceMusics", &transform());
        engine::AudioSource* src = o->AddComponent<engine::AudioSource>();
        src->setPlayOnAwake(false);
        src->setLoop(true);
        _audioSourceMusics = src;
    }
    const engine::AudioClipPtr* clip = _rc ? _rc->FindMusic(song) : nullptr;
    // An unknown song returns before the source is touched, so music already playing goes on.
    if (!clip) {
        engine::Log::Error("[SOUNDMANAGER] MUSIC NOT FOUND " + song);
        TraceMusic(song, volume, false);
        return;
    }
    _audioSourceMusics->setClip(*clip);
    _audioSourceMusics->setVolume(volume);
    _audioSourceMusics->Play();
    TraceMusic(song, volume, true);
}

void SoundManager::PauseMusic() {
    if (_audioSourceMusics) _audioSourceMusics->Pause();
}

void SoundManager::UnPauseMusic() {
    // The switch is checked again, so ending a pause does not bring back music that was turned off
    // meanwhile.
    if (_audioSourceMusics && CanMusic()) _audioSourceMusics->UnPause();
}

void SoundManager::CheckStartStopMusic() {
    // Before the first allowed PlayMusic there is no source to pause or resume.
    if (!_audioSourceMusics) return;
    BVManager* m = bvManager();
    const BVDataManager* d = m ? m->dataManager() : nullptr;
    // Follows the stored switch alone, and resumes when there is no data manager.
    if (!d || d->GetSoundMusic())
        _audioSourceMusics->UnPause();
    else
        _audioSourceMusics->Pause();
}

}  // namespace game
