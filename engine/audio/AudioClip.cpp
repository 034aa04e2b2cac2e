/*
 * Makes immutable clips, with samples or with only their format and length, and gives both kinds
 * an id from one shared counter.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>

namespace engine {

namespace {
// Ids start at 1, so the member's default of 0 never belongs to a finished clip.
std::uint64_t NextClipId() {
    static std::atomic<std::uint64_t> nextId{1};
    return nextId++;
}
}  // namespace

std::shared_ptr<const AudioClip> AudioClip::Undecoded(std::string name, int sampleRate, int channels,
                                                      std::size_t frames) {
    // The constructor is private, which rules out std::make_shared.
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->name_ = std::move(name);
    clip->sampleRate_ = sampleRate > 0 ? sampleRate : 22050;
    clip->channels_ = channels == 2 ? 2 : 1;
    clip->frames_ = frames;
    // The rate is positive by now, and dividing as double keeps the fraction: 33075 frames at
    // 22050 Hz last 1.5 s.
    clip->length_ = static_cast<float>(static_cast<double>(frames) / clip->sampleRate_);
    clip->id_ = NextClipId();
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int sampleRate, int channels,
                                                        std::vector<std::int16_t> samples) {
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->name_ = std::move(name);
    clip->sampleRate_ = sampleRate > 0 ? sampleRate : 22050;
    clip->channels_ = channels == 2 ? 2 : 1;
    // Drops an incomplete last frame: 7 stereo samples become 6, which is 3 frames.
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(clip->channels_));
    clip->samples_ = std::move(samples);
    clip->frames_ = clip->samples_.size() / static_cast<std::size_t>(clip->channels_);
    clip->length_ = static_cast<float>(static_cast<double>(clip->frameCount()) / clip->sampleRate_);
    clip->id_ = NextClipId();
    return clip;
}

}  // namespace engine
