#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace engine {

/// Size caps for files read whole: a larger file is refused before any of it is read, so
/// a damaged or hostile file cannot cost more memory than this.
struct FileLimits {
    static constexpr std::size_t kText = 8u << 20;    // templates, maps, scripts, records
    static constexpr std::size_t kFont = 32u << 20;
    static constexpr std::size_t kAudio = 64u << 20;
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
};

/// Reads the whole regular file in one go (size first, then a single read). False when it
/// cannot be opened or is larger than `maxBytes`; `error` (when given) then says which:
/// "cannot be opened", "is 9000000 bytes, more than the limit of 8388608".
bool ReadFileBytes(const std::filesystem::path& file, std::vector<std::uint8_t>& out,
                   std::size_t maxBytes = FileLimits::kNone, std::string* error = nullptr);
/// Reads at most the first `headBytes` of the file (a header) and gives the whole file's
/// size; refused like ReadFileBytes when the whole file is larger than `maxBytes`.
bool ReadFileHead(const std::filesystem::path& file, std::vector<std::uint8_t>& out, std::size_t headBytes,
                  std::size_t& fileSize, std::size_t maxBytes = FileLimits::kNone, std::string* error = nullptr);
bool ReadFileText(const std::filesystem::path& file, std::string& out, std::size_t maxBytes = FileLimits::kNone,
                  std::string* error = nullptr);

/// Writes `head` then `body` to a file beside `file`, named after this process, and renames
/// it over `file`: a reader (another process too) sees the old file or the whole new one,
/// never half of it. False, with nothing left behind, when any step fails.
bool WriteFileReplacing(const std::filesystem::path& file, const void* head, std::size_t headSize,
                        const void* body, std::size_t bodySize);

/// The loaders' form: a limit and a message are required.
inline bool ReadBoundedFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                            std::string& error) {
    return ReadFileText(file, out, maxBytes, &error);
}

}  // namespace engine
