#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Decoded sound: 16-bit PCM samples, mono or stereo (interleaved), at its own rate.
/// Shared and immutable once made; players hold it through AudioClipPtr.
class AudioClip {
public:
    /// A clip from samples in memory (`samples.size()` must be a multiple of `channels`).
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, int sampleRate, int channels,
                                                        std::vector<std::int16_t> samples);
    /// A clip that knows its format and length but holds no samples: what a run without
    /// an output device (headless) needs, at no decoding cost.
    static std::shared_ptr<const AudioClip> Undecoded(std::string name, int sampleRate, int channels,
                                                      std::size_t frames);

    /// The file name without folder and extension ("Pop" for Sounds/Effects/Pop.wav).
    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::size_t frameCount() const { return frames_; }
    /// Seconds at pitch 1.
    float length() const { return length_; }
    const std::vector<std::int16_t>& samples() const { return samples_; }
    /// Unique for the run (backends key their buffers by it).
    std::uint64_t id() const { return id_; }

private:
    AudioClip() = default;
    std::string name_;
    int sampleRate_ = 22050;
    int channels_ = 1;
    float length_ = 0;
    std::vector<std::int16_t> samples_;
    std::size_t frames_ = 0;
    std::uint64_t id_ = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
