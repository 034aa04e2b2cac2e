#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"

namespace engine {

/// How a positional sound fades with distance from the listener.
enum class AudioRolloff {
    Linear,       ///< full volume up to minDistance, silent from maxDistance, straight line between
    Logarithmic,  ///< minDistance / distance, silent beyond maxDistance
};

/// Plays clips from its object's position. One main clip (Play, with loop) plus any
/// number of one-shots mixed over it; everything stops when the component is disabled
/// or destroyed. Parent its object to attach the sound to something that moves.
class AudioSource : public Component {
public:
    template <class R>
    static void Reflect(R& r);

    const AudioClipPtr& clip() const { return clip_; }
    void setClip(AudioClipPtr c) { clip_ = std::move(c); }
    float volume() const { return volume_; }
    void setVolume(float v);
    float pitch() const { return pitch_; }
    void setPitch(float p);
    bool loop() const { return loop_; }
    void setLoop(bool l) { loop_ = l; }
    bool mute() const { return mute_; }
    void setMute(bool m) { mute_ = m; }
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool p) { playOnAwake_ = p; }
    /// 0 plays flat (2D), 1 fully positional (3D).
    float spatialBlend() const { return spatialBlend_; }
    void setSpatialBlend(float b);
    AudioRolloff rolloffMode() const { return rolloff_; }
    void setRolloffMode(AudioRolloff m) { rolloff_ = m; }
    float minDistance() const { return minDistance_; }
    void setMinDistance(float d);
    float maxDistance() const { return maxDistance_; }
    void setMaxDistance(float d);

    /// Plays the clip from the start (a clip already playing restarts).
    void Play();
    /// Plays `clip` once over whatever is playing, at volume × `volumeScale`.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
    void Pause();
    void UnPause();
    /// Stops the main clip and every one-shot.
    void Stop();
    /// True while the main clip or a one-shot plays (not while paused).
    bool isPlaying() const;
    /// Seconds into the main clip.
    float time() const;

    /// Gain for a listener `distance` away, before volume (used by the audio system).
    float Attenuation(float distance) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioClipPtr clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = true;
    float spatialBlend_ = 0;
    AudioRolloff rolloff_ = AudioRolloff::Linear;
    float minDistance_ = 1;
    float maxDistance_ = 500;
    AudioVoiceId main_;
    bool paused_ = false;
};

}  // namespace engine
