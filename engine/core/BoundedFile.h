#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

/// Size caps for files read whole: a larger file is refused before any of it is read, so
/// a damaged or hostile file cannot cost more memory than this.
struct FileLimits {
    static constexpr std::size_t kText = 8u << 20;    // templates, maps, scripts, records
    static constexpr std::size_t kFont = 32u << 20;
    static constexpr std::size_t kAudio = 64u << 20;
};

/// Reads the whole regular file at `file` into `out`. Returns false with `error` set
/// ("cannot be opened", "is 9000000 bytes, more than the limit of 8388608") otherwise.
bool ReadBoundedFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out, std::string& error);

}  // namespace engine
