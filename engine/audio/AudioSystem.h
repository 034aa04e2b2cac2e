#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSystem.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class AudioSource;
class AudioListener;
class Scene;

/// One playing sound: a clip on a source (its main clip or a one-shot).
struct AudioVoiceId {
    std::int32_t index = -1;
    std::uint32_t generation = 0;
    explicit operator bool() const { return index >= 0; }
};

/// What a voice is doing, for tests and debugging displays.
struct AudioVoiceInfo {
    std::string clip;
    std::string sourceObject;
    float time = 0;
    float gain = 0;   // after volume, distance and mute
    float pitch = 1;
    bool loop = false;
    bool oneShot = false;
    bool paused = false;
};

/// The scene's audio: the output device (OpenAL Soft, or the silent null device when
/// headless, in bare scenes, or when no device exists), the voices that sources play,
/// and the listener (the enabled AudioListener, usually on the camera; the origin
/// when there is none). Voice clocks run in real time, so a clip ends after its length
/// divided by its pitch whatever the device, and the time scale does not slow sounds.
class AudioSystem : public SceneSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioDevice> device);
    ~AudioSystem() override;

    /// The scene's audio system, created on first use: a real device only when the scene
    /// has a platform that is not headless (set LUMBER_AUDIO=null to force silence).
    static AudioSystem& Of(Scene& scene);

    AudioDevice& device() { return *device_; }
    bool usingNullDevice() const { return device_->isNull(); }

    float masterVolume() const { return masterVolume_; }
    void setMasterVolume(float v);

    /// Listener pose used for panning and distance (updated every frame from the listener).
    Vector3 listenerPosition() const { return listenerPosition_; }

    // Used by AudioSource.
    AudioVoiceId Play(AudioSource& owner, const AudioClipPtr& clip, float volumeScale, bool oneShot);
    void Stop(AudioVoiceId id);
    void StopAll(const AudioSource& owner);
    void Pause(const AudioSource& owner, bool paused);
    bool IsPlaying(AudioVoiceId id) const;
    bool IsPlayingAny(const AudioSource& owner) const;
    float TimeOf(AudioVoiceId id) const;
    void SetListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);

    /// Total play requests so far (main clips and one-shots).
    long playCount() const { return playCount_; }
    int activeVoiceCount() const;
    /// Snapshot of the active voices (allocates: not for per-frame use).
    std::vector<AudioVoiceInfo> voices() const;

    /// Advances voice clocks, ends finished voices, applies volume, pitch and position.
    void OnFrameEnd(Scene& scene) override;
    void OnShutdown(Scene& scene) override;
    int order() const override { return 100; }

private:
    struct Voice {
        std::uint32_t generation = 0;
        bool active = false;
        bool paused = false;
        bool loop = false;
        bool oneShot = false;
        bool fresh = false;  // started this frame: its clock starts next frame
        float volumeScale = 1;
        float gain = 0;
        double time = 0;
        double startSerial = 0;
        AudioSource* owner = nullptr;
        std::shared_ptr<Life> ownerLife;
        AudioClipPtr clip;
    };
    Voice* Find(AudioVoiceId id);
    const Voice* Find(AudioVoiceId id) const;
    int FreeVoice();
    void End(int index);
    void Apply(int index, Voice& v);

    std::unique_ptr<AudioDevice> device_;
    std::vector<Voice> voices_;
    Ref<AudioListener> listener_;
    Vector3 listenerPosition_;
    Quaternion listenerRotation_;
    float masterVolume_ = 1;
    long playCount_ = 0;
    double serial_ = 0;
};

}  // namespace engine
