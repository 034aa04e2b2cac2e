#include "engine/core/FileBytes.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

namespace engine {

namespace {

template <class Buffer>
bool ReadAll(const std::filesystem::path& file, Buffer& out, std::size_t maxBytes, std::string* error,
             std::size_t headBytes = FileLimits::kNone, std::size_t* fileSize = nullptr) {
    out.clear();
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return fail("cannot be opened");
    auto size = std::filesystem::file_size(file, ec);
    if (ec) return fail("cannot be opened");
    if (size > maxBytes)
        return fail("is " + std::to_string(size) + " bytes, more than the limit of " + std::to_string(maxBytes));
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!f) return fail("cannot be opened");
    if (fileSize) *fileSize = static_cast<std::size_t>(size);
    out.resize(std::min(static_cast<std::size_t>(size), headBytes));
    std::size_t got = size ? std::fread(out.data(), 1, out.size(), f.get()) : 0;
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
