/*
 * Walks the chunks of a RIFF/WAVE file, remembers the format chunk, and finishes at the first data
 * chunk. Parse does the work on a buffer that may hold only the start of the file, and reports
 * through needMore when it has to see further. ParseWav hands it a complete buffer. ReadWavFile
 * first tries a check on the file's head alone and reads the whole file when decoding is wanted or
 * the head was not enough.
 */
#include "engine/audio/WavReader.h"

#include <algorithm>
#include <cstring>

#include "engine/core/FileBytes.h"

namespace engine {

namespace {
// Assembles the little-endian value byte by byte, so neither host byte order nor alignment
// matters: 44 AC 00 00 in hex gives 44100.
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

constexpr std::uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

// `have` bytes of a file of `size` bytes are at `b`. Without decoding only the chunks up to
// the data chunk's header are needed; `needMore` is set when they lie beyond `have`.
bool Parse(const std::uint8_t* b, std::size_t have, std::size_t size, WavData& out, std::string& error, bool decode,
           bool& needMore) {
    needMore = false;
    // Tells a short head from a short file: only a file that really has 12 bytes is worth reading
    // further.
    if (size >= 12 && have < 12) {
        needMore = true;
        return false;
    }
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    std::uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t rate = 0;
    std::size_t pos = 12;
    // Fewer than 8 bytes left cannot hold a chunk header, so a short tail ends the walk.
    while (pos + 8 <= size) {
        if (pos + 8 > have) {
            needMore = true;
            return false;
        }
        const std::uint8_t* chunk = b + pos;
        std::uint32_t len = U32(chunk + 4);
        std::size_t body = pos + 8;
        std::size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Only the first 40 bytes of the chunk are ever read, so no more are asked for. The
            // subtraction cannot wrap, since the header check above ensures body is within have.
            if (std::min<std::size_t>({len, available, 40}) > have - body) {
                needMore = true;
                return false;
            }
            if (len < 16 || available < 16) {
                error = "format chunk too short";
                return false;
            }
            format = U16(b + body);
            channels = U16(b + body + 2);
            rate = U32(b + body + 4);
            blockAlign = U16(b + body + 12);
            bits = U16(b + body + 14);
            // The extensible form keeps the real format code in the first two bytes of its
            // sub-format field, 24 bytes into the chunk.
            if (format == kExtensible && len >= 40 && available >= 40) format = U16(b + body + 24);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "data chunk before the format chunk";
                return false;
            }
            if (format == kFloat) {
                error = "floating-point samples are not supported (use 8- or 16-bit PCM)";
                return false;
            }
            if (format != kPcm) {
                error = "compressed format " + std::to_string(format) + " is not supported (use PCM)";
                return false;
            }
            if (bits != 8 && bits != 16) {
                error = std::to_string(bits) + "-bit samples are not supported (use 8 or 16)";
                return false;
            }
            if (channels != 1 && channels != 2) {
                error = std::to_string(channels) + " channels are not supported (mono or stereo)";
                return false;
            }
            if (rate < 1000 || rate > 192000) {
                error = "sample rate " + std::to_string(rate) + " out of range";
                return false;
            }
            // For 16-bit stereo this is 2 * 2 = 4 bytes, and the file's own block alignment must
            // agree.
            const std::size_t bytesPerFrame = static_cast<std::size_t>(channels) * (bits / 8u);
            if (blockAlign != bytesPerFrame) {
                error = "block alignment " + std::to_string(blockAlign) + " does not match the format";
                return false;
            }
            // A length running past the end of the file is cut to what is there. With 1000 bytes
            // declared, 402 present and 4 per frame, 100 frames are kept and the last 2 bytes
            // dropped.
            std::size_t n = std::min<std::size_t>(len, available);
            if (len > available && available < bytesPerFrame) {
                error = "data chunk is truncated";
                return false;
            }
            std::size_t frames = n / bytesPerFrame;
            if (frames == 0) {
                error = "no samples";
                return false;
            }
            out.sampleRate = static_cast<int>(rate);
            out.channels = channels;
            out.bitsPerSample = bits;
            out.frames = frames;
            // The header fields are filled by now, so a check succeeds without the sample bytes
            // being in the buffer.
            if (!decode) return true;
            if (have < size) {
                needMore = true;
                return false;
            }
            out.samples.resize(frames * channels);
            const std::uint8_t* d = b + body;
            if (bits == 8) {
                // 8-bit samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes
                // 0 and 255 becomes 32512.
                for (std::size_t i = 0; i < out.samples.size(); ++i)
                    out.samples[i] = static_cast<std::int16_t>((static_cast<int>(d[i]) - 128) << 8);
            } else {
                for (std::size_t i = 0; i < out.samples.size(); ++i)
                    out.samples[i] = static_cast<std::int16_t>(U16(d + 2 * i));
            }
            return true;
        }
        // A chunk of 5 bytes therefore advances by 6.
        pos = body + len + (len & 1u);  // chunks are padded to even sizes
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

}  // namespace

bool ParseWav(const std::uint8_t* b, std::size_t size, WavData& out, std::string& error, bool decode) {
    bool needMore = false;
    // With the whole file present, needMore cannot be set, so it is not looked at.
    return Parse(b, size, size, out, error, decode, needMore);
}

bool ReadWavFile(const std::filesystem::path& file, WavData& out, std::string& error, bool decode) {
    std::vector<std::uint8_t> bytes;
    if (!decode) {
        // A check needs the chunks up to the samples and the file's size, not the samples.
        constexpr std::size_t kHead = 4096;
        std::size_t size = 0;
        if (!ReadFileHead(file, bytes, kHead, size, FileLimits::kAudio, &error)) return false;
        bool needMore = false;
        bool ok = Parse(bytes.data(), bytes.size(), size, out, error, false, needMore);
        // A verdict reached within the head is final, good or bad; otherwise the full read below
        // decides.
        if (!needMore) return ok;
    }
    if (!ReadFileBytes(file, bytes, FileLimits::kAudio, &error)) return false;
    return ParseWav(bytes.data(), bytes.size(), out, error, decode);
}

}  // namespace engine
