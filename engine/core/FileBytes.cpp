#include "engine/core/FileBytes.h"

#include <cstdio>
#include <memory>

namespace engine {

namespace {

template <class Buffer>
bool ReadAll(const std::filesystem::path& file, Buffer& out) {
    out.clear();
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!f) return false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) return false;
    out.resize(static_cast<std::size_t>(size));
    std::size_t got = size ? std::fread(out.data(), 1, out.size(), f.get()) : 0;
    if (got != out.size()) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace

bool ReadFileBytes(const std::filesystem::path& file, std::vector<std::uint8_t>& out) { return ReadAll(file, out); }
bool ReadFileText(const std::filesystem::path& file, std::string& out) { return ReadAll(file, out); }

}  // namespace engine
