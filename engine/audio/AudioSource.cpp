/*
 * Turns a component's settings and calls into voices of the audio system. The source remembers
 * only the id of its main voice; one-shots are found again through their owner. The audio system
 * reads volume, pitch and distance settings back from the source every frame, so changes reach
 * sounds already playing.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClipField.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"

LUMBER_ENUM_NAMES(engine::AudioRolloff, {engine::AudioRolloff::Linear, "Linear"},
                  {engine::AudioRolloff::Logarithmic, "Logarithmic"});

namespace engine {

template <class R>
void AudioSource::Reflect(R& r) {
    r.Field("clip", &AudioSource::clip_);
    r.Field("volume", &AudioSource::volume_);
    r.Field("pitch", &AudioSource::pitch_);
    r.Field("loop", &AudioSource::loop_);
    r.Field("mute", &AudioSource::mute_);
    r.Field("playOnAwake", &AudioSource::playOnAwake_);
    r.Field("spatialBlend", &AudioSource::spatialBlend_);
    r.Field("rolloffMode", &AudioSource::rolloff_);
    r.Field("minDistance", &AudioSource::minDistance_);
    r.Field("maxDistance", &AudioSource::maxDistance_);
}

LUMBER_COMPONENT(AudioSource);

void AudioSource::setVolume(float v) { volume_ = Mathf::Clamp01(v); }
void AudioSource::setPitch(float p) { pitch_ = p; }
void AudioSource::setSpatialBlend(float b) { spatialBlend_ = Mathf::Clamp01(b); }
void AudioSource::setMinDistance(float d) { minDistance_ = d > 0 ? d : 0; }
void AudioSource::setMaxDistance(float d) { maxDistance_ = d > 0 ? d : 0; }

// Replaces only the main voice, leaving one-shots running. Stopping an id whose voice has ended or
// been taken over does nothing.
void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    AudioSystem& audio = AudioSystem::Of(scene());
    audio.Stop(main_);
    paused_ = false;
    main_ = audio.Play(*this, clip_, 1.0f, false);
}

// The voice id is dropped, so a one-shot can't be stopped singly and time() doesn't report it.
void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!isActiveAndEnabled() || !clip) return;
    AudioSystem::Of(scene()).Play(*this, clip, volumeScale, true);
}

void AudioSource::Pause() {
    paused_ = true;
    if (auto* a = scene().GetSystem<AudioSystem>()) a->Pause(*this, true);
}

// Does nothing unless Pause came first.
void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (auto* a = scene().GetSystem<AudioSystem>()) a->Pause(*this, false);
}

void AudioSource::Stop() {
    paused_ = false;
    if (auto* a = scene().GetSystem<AudioSystem>()) a->StopAll(*this);
    main_ = {};
}

bool AudioSource::isPlaying() const {
    auto* a = scene().GetSystem<AudioSystem>();
    return a && a->IsPlayingAny(*this);
}

float AudioSource::time() const {
    auto* a = scene().GetSystem<AudioSystem>();
    return a ? a->TimeOf(main_) : 0.0f;
}

// With minimum 2, maximum 10 and distance 4, linear gives 1 - 2/8 = 0.75 and logarithmic 2/4 =
// 0.5.
float AudioSource::Attenuation(float d) const {
    // A maximum below the minimum gives way to it: full volume up to there, silence right after.
    const float lo = minDistance_, hi = std::max(maxDistance_, minDistance_ + 1e-4f);
    if (d <= lo) return 1.0f;
    if (d >= hi) return 0.0f;
    if (rolloff_ == AudioRolloff::Linear) return 1.0f - (d - lo) / (hi - lo);
    return lo > 0 ? lo / d : 0.0f;
}

// Runs at every enabling, so a source switched off and on starts its clip from the beginning.
void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

// Voices point back at this object, so none may outlive it.
void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
