/*
 * Mixes the sounds of a scene onto the device's fixed set of voices. Play claims a voice and
 * starts it on the device; OnFrameEnd then advances each voice's own clock, ends finished sounds
 * and sends fresh gain, pitch and direction. The device is never asked whether a sound has
 * finished, so timing is the same on the silent one. Callers hold ids of slot and generation,
 * which stop matching once the voice ends.
 */
#include "engine/audio/AudioSystem.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"

namespace engine {

namespace {
constexpr float kMinPitch = 0.01f, kMaxPitch = 4.0f;
}

// Voice indices are shared with the device, so the table has exactly as many slots as it offers.
AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device)
    : device_(device ? std::move(device) : AudioDevice::CreateNull()) {
    voices_.resize(static_cast<std::size_t>(device_->voiceCount()));
}

AudioSystem::~AudioSystem() {
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].active) device_->Stop(static_cast<int>(i));
}

// Creates the system on first use. A headless run, a scene without a platform, LUMBER_AUDIO=null
// or a device that fails to open all lead to the silent device.
AudioSystem& AudioSystem::Of(Scene& scene) {
    if (auto* s = scene.GetSystem<AudioSystem>()) return *s;
    std::unique_ptr<AudioDevice> device;
    const char* env = std::getenv("LUMBER_AUDIO");
    bool forceNull = env && std::strcmp(env, "null") == 0;
    if (scene.platform() && !scene.platform()->headless && !forceNull) {
        std::string why;
        device = AudioDevice::OpenDefault(why);
        if (!device) Log::Warning("Audio: " + why + "; sounds play silently");
    }
    if (!device) device = AudioDevice::CreateNull();
    return scene.AddSystem<AudioSystem>(std::move(device));
}

void AudioSystem::setMasterVolume(float v) {
    masterVolume_ = Mathf::Clamp01(v);
    device_->SetMasterGain(masterVolume_);
}

// Null for an id that is out of range, ended or reused. After slot 3 ends at generation 7 it moves
// to 8, so the old id {3, 7} no longer reaches whatever plays there next.
AudioSystem::Voice* AudioSystem::Find(AudioVoiceId id) {
    if (id.index < 0 || id.index >= static_cast<int>(voices_.size())) return nullptr;
    Voice& v = voices_[static_cast<std::size_t>(id.index)];
    return (v.active && v.generation == id.generation) ? &v : nullptr;
}

const AudioSystem::Voice* AudioSystem::Find(AudioVoiceId id) const {
    return const_cast<AudioSystem*>(this)->Find(id);
}

// Returns a slot that is ready to fill, ending the sound in it if none is free. The source that
// loses its voice isn't told; its id just goes stale.
int AudioSystem::FreeVoice() {
    int oldest = -1;
    double oldestSerial = 0;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        const Voice& v = voices_[i];
        if (!v.active) return static_cast<int>(i);
        // All busy: take over the oldest sound that is not a loop.
        if (!v.loop && (oldest < 0 || v.startSerial < oldestSerial)) {
            oldest = static_cast<int>(i);
            oldestSerial = v.startSerial;
        }
    }
    // Every voice is looping, so the first one gives way.
    if (oldest < 0) oldest = 0;
    End(oldest);
    return oldest;
}

// An absent or empty clip yields a default id and takes no voice. The empty check also keeps zero
// lengths away from the looping arithmetic in OnFrameEnd.
AudioVoiceId AudioSystem::Play(AudioSource& owner, const AudioClipPtr& clip, float volumeScale, bool oneShot) {
    if (!clip || clip->frameCount() == 0) return {};
    int index = FreeVoice();
    Voice& v = voices_[static_cast<std::size_t>(index)];
    v.active = true;
    v.paused = false;
    v.loop = !oneShot && owner.loop();
    v.oneShot = oneShot;
    // Makes the coming OnFrameEnd skip the clock once, as that frame's time passed mostly before
    // the sound began.
    v.fresh = true;
    v.volumeScale = volumeScale;
    v.time = 0;
    v.startSerial = ++serial_;
    v.owner = &owner;
    // Kept beside the raw owner pointer to tell whether the owner still exists; check it before
    // following the pointer in later frames.
    v.ownerLife = owner.life();
    v.clip = clip;
    ++playCount_;
    // Gain and pitch go out before the start, so the sound doesn't begin with the previous sound's
    // settings.
    Apply(index, v);
    device_->Start(index, *clip, 0, v.loop);
    return {index, v.generation};
}

// The single way a voice is released. Ending an idle voice does nothing, so its generation rises
// once per sound.
void AudioSystem::End(int index) {
    Voice& v = voices_[static_cast<std::size_t>(index)];
    if (!v.active) return;
    // The device stops before the clip is let go, since this may be the last reference to its
    // samples.
    device_->Stop(index);
    v.active = false;
    ++v.generation;
    v.owner = nullptr;
    v.ownerLife.reset();
    v.clip.reset();
}

void AudioSystem::Stop(AudioVoiceId id) {
    if (Find(id)) End(id.index);
}

void AudioSystem::StopAll(const AudioSource& owner) {
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].active && voices_[i].owner == &owner) End(static_cast<int>(i));
}

void AudioSystem::Pause(const AudioSource& owner, bool paused) {
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        // Voices already in the wanted state are skipped, so the device hears only real changes.
        if (!v.active || v.owner != &owner || v.paused == paused) continue;
        v.paused = paused;
        device_->Pause(static_cast<int>(i), paused);
    }
}

bool AudioSystem::IsPlaying(AudioVoiceId id) const {
    const Voice* v = Find(id);
    return v && !v->paused;
}

bool AudioSystem::IsPlayingAny(const AudioSource& owner) const {
    for (const Voice& v : voices_)
        if (v.active && v.owner == &owner && !v.paused) return true;
    return false;
}

float AudioSystem::TimeOf(AudioVoiceId id) const {
    const Voice* v = Find(id);
    return v ? static_cast<float>(v->time) : 0.0f;
}

void AudioSystem::SetListener(AudioListener* listener) { listener_ = listener; }

void AudioSystem::RemoveListener(AudioListener* listener) {
    // A listener that has since been replaced must not remove its successor.
    if (listener_.get() == listener) listener_.reset();
}

int AudioSystem::activeVoiceCount() const {
    int n = 0;
    for (const Voice& v : voices_) n += v.active;
    return n;
}

std::vector<AudioVoiceInfo> AudioSystem::voices() const {
    std::vector<AudioVoiceInfo> out;
    for (const Voice& v : voices_) {
        if (!v.active) continue;
        AudioVoiceInfo info;
        info.clip = v.clip->name();
        // The owner may have been destroyed since the last frame end, so its name is read only
        // while it is alive.
        if (v.ownerLife && v.ownerLife->alive) info.sourceObject = v.owner->object().name();
        info.time = static_cast<float>(v.time);
        info.gain = v.gain;
        info.pitch = v.owner && v.ownerLife->alive ? Mathf::Clamp(v.owner->pitch(), kMinPitch, kMaxPitch) : 1.0f;
        info.loop = v.loop;
        info.oneShot = v.oneShot;
        info.paused = v.paused;
        out.push_back(std::move(info));
    }
    return out;
}

// Computes what the device should play from the owner's current settings, so the owner must be
// alive. The listener's place is the one stored at the last frame end.
void AudioSystem::Apply(int index, Voice& v) {
    const AudioSource& s = *v.owner;
    float gain = s.mute() ? 0.0f : s.volume() * v.volumeScale;
    Vector3 pan;
    const float blend = s.spatialBlend();
    if (blend > 0) {
        // Undoing the listener's rotation turns the world offset into listener space, as the
        // device expects.
        Vector3 rel = Quaternion::Inverse(listenerRotation_) * (s.transform().position() - listenerPosition_);
        float d = rel.magnitude();
        // The blend moves the gain from flat towards fully attenuated: attenuation 0.25 at blend
        // 0.5 gives 1 - 0.75 * 0.5 = 0.625.
        gain *= 1.0f + (s.Attenuation(d) - 1.0f) * blend;
        // The direction's length equals the blend. A source practically at the listener has no
        // usable direction and stays centred.
        if (d > 1e-4f) pan = rel / d * blend;
    }
    v.gain = gain;
    device_->Set(index, gain, Mathf::Clamp(s.pitch(), kMinPitch, kMaxPitch), pan);
}

void AudioSystem::OnFrameEnd(Scene& scene) {
    // Without a listener the last known position and rotation stay in use.
    if (AudioListener* l = listener_.get()) {
        listenerPosition_ = l->transform().position();
        listenerRotation_ = l->transform().rotation();
    }
    // Unscaled time, so slowing or stopping game time doesn't hold sounds back.
    const double dt = scene.time().unscaledDeltaTime();
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (!v.active) continue;
        // Must come before any use of the owner, which the clock and Apply both read.
        if (!v.ownerLife || !v.ownerLife->alive) {
            End(static_cast<int>(i));
            continue;
        }
        if (v.fresh) {
            v.fresh = false;
        } else if (!v.paused) {
            // Pitch scales the clock as it does the sound: 0.1 s at pitch 2 advances 0.2 s. Zero
            // or negative pitch counts as the minimum.
            v.time += dt * Mathf::Clamp(v.owner->pitch(), kMinPitch, kMaxPitch);
            const double length = v.clip->length();
            if (v.time >= length) {
                if (!v.loop) {
                    End(static_cast<int>(i));
                    continue;
                }
                // Keeps the overshoot so loops don't drift: 0.51 s into a 0.5 s clip continues at
                // 0.01 s.
                v.time = std::fmod(v.time, length);
            }
        }
        Apply(static_cast<int>(i), v);
    }
}

// Ends every voice while the device still exists, which also releases the clips.
void AudioSystem::OnShutdown(Scene&) {
    for (std::size_t i = 0; i < voices_.size(); ++i) End(static_cast<int>(i));
    listener_.reset();
}

}  // namespace engine
