#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

/// Writes 8-bit RGBA pixels (rows from the top) to a PNG file; false on failure.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba);
/// Reads only the header of a PNG: its size, without decoding the pixels; false when the
/// file is missing or not a PNG.
bool ReadImageSize(const std::filesystem::path& file, int& width, int& height);
/// Reads a PNG (or any stb-supported image) as 8-bit RGBA, rows from the top.
bool ReadImage(const std::filesystem::path& file, int& width, int& height, std::vector<std::uint8_t>& rgba);

}  // namespace engine
