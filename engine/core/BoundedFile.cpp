/*
 * Reads a file into a string after checking its kind, its size and that it opens. `out` stays
 * untouched until all three pass, and `error` gets a phrase without the file's name.
 */
#include "engine/core/BoundedFile.h"

#include <fstream>

namespace engine {

bool ReadBoundedFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out, std::string& error) {
    std::error_code ec;
    // With `ec` given, a missing path yields false instead of throwing, so it is refused just like
    // a directory.
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "cannot be opened";
        return false;
    }
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot be opened";
        return false;
    }
    if (size > maxBytes) {
        error = "is " + std::to_string(size) + " bytes, more than the limit of " + std::to_string(maxBytes);
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    in.read(out.data(), static_cast<std::streamsize>(size));
    // A file that changed size while being read keeps what was there.
    out.resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

}  // namespace engine
