#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// Reads the whole file in one go (size first, then a single read). False when it cannot
/// be opened or read; `out` is then empty.
bool ReadFileBytes(const std::filesystem::path& file, std::vector<std::uint8_t>& out);
bool ReadFileText(const std::filesystem::path& file, std::string& out);

}  // namespace engine
