#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace game {

struct SoundClip;

/// One sound player of the pool: the voice settings and playback calls the sound service
/// drives, plus the time before which its key may not play again. This is the single place
/// that talks to the audio output; with no device it keeps the state only.
class SoundElement : public engine::Component {
public:
    enum class Rolloff { Logarithmic, Linear };

    /// Game time before which this player's key may not play again.
    float time = 0;
    /// Runs when the player is destroyed (the pool forgets its key).
    std::function<void()> onDestroyAction;

    // Voice settings.
    const SoundClip* clip = nullptr;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    /// 0 = flat, 1 = fully positional.
    float spatialBlend = 0;
    Rolloff rolloff = Rolloff::Logarithmic;
    float maxDistance = 500;

    /// Starts `clip` from the beginning (a playing clip restarts).
    void Play();
    /// Plays `c` once on top of whatever is playing.
    void PlayOneShot(const SoundClip* c);
    void Pause();
    void UnPause();
    void Stop();
    /// A looping clip started by Play and not stopped or paused.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    /// Calls of Play and PlayOneShot since creation.
    int playCount() const { return plays_; }
    int oneShotCount() const { return oneShots_; }

    void OnDestroy() override;

    template <class R>
    static void Reflect(R& r) {
        r.Field("volume", &SoundElement::volume);
        r.Field("pitch", &SoundElement::pitch);
        r.Field("loop", &SoundElement::loop);
        r.Field("spatialBlend", &SoundElement::spatialBlend);
        r.Field("maxDistance", &SoundElement::maxDistance);
    }

private:
    bool playing_ = false;
    bool paused_ = false;
    int plays_ = 0;
    int oneShots_ = 0;
};

}  // namespace game
