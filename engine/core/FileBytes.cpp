#include "engine/core/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <fstream>

namespace engine {

namespace {

// One open, one status and the reads: a start-up reads a few hundred files, and asking for
// the type and size by name first cost two more lookups of each path.
template <class Buffer>
bool ReadAll(const std::filesystem::path& file, Buffer& out, std::size_t maxBytes, std::string* error,
             std::size_t headBytes = FileLimits::kNone, std::size_t* fileSize = nullptr) {
    out.clear();
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // Not blocking: a pipe or device in the file's place is refused below, never waited on.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail("cannot be opened");
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fail("cannot be opened");
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size > maxBytes)
        return fail("is " + std::to_string(size) + " bytes, more than the limit of " + std::to_string(maxBytes));
    if (fileSize) *fileSize = static_cast<std::size_t>(size);
    out.resize(std::min(static_cast<std::size_t>(size), headBytes));
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, reinterpret_cast<char*>(out.data()) + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    // A file that changed size while being read keeps what was there.
    out.resize(got);
    return true;
}

}  // namespace

bool ReadFileBytes(const std::filesystem::path& file, std::vector<std::uint8_t>& out, std::size_t maxBytes,
                   std::string* error) {
    return ReadAll(file, out, maxBytes, error);
}

bool ReadFileHead(const std::filesystem::path& file, std::vector<std::uint8_t>& out, std::size_t headBytes,
                  std::size_t& fileSize, std::size_t maxBytes, std::string* error) {
    return ReadAll(file, out, maxBytes, error, headBytes, &fileSize);
}

bool ReadFileText(const std::filesystem::path& file, std::string& out, std::size_t maxBytes, std::string* error) {
    return ReadAll(file, out, maxBytes, error);
}

bool WriteFileReplacing(const std::filesystem::path& file, const void* head, std::size_t headSize,
                        const void* body, std::size_t bodySize) {
    std::error_code ec;
    std::filesystem::path tmp = file;
    tmp += ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(static_cast<const char*>(head), static_cast<std::streamsize>(headSize));
        out.write(static_cast<const char*>(body), static_cast<std::streamsize>(bodySize));
        if (!out) {
            out.close();
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
