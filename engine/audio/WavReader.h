#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// Samples of a decoded WAV file, widened to signed 16 bits, interleaved.
struct WavData {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    std::size_t frames = 0;
    std::vector<std::int16_t> samples;  // empty when read without decoding
};

/// RIFF/WAVE reader for uncompressed PCM, 8 or 16 bits, mono or stereo. Returns false
/// with a one-line reason when the bytes are not such a file.
/// With `decode` false the file is checked in full but its samples are not widened.
bool ParseWav(const std::uint8_t* bytes, std::size_t size, WavData& out, std::string& error, bool decode = true);
bool ReadWavFile(const std::filesystem::path& file, WavData& out, std::string& error, bool decode = true);

}  // namespace engine
