/*
 * Writes and reads PNG images through the stb libraries, whose implementations are compiled in
 * here as static functions. ReadImageSize looks at the leading bytes alone, while ReadImage loads
 * the whole file and decodes it to four channels.
 */
#include "engine/render/ImageFile.h"

#include <fstream>
#include <iterator>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "engine/core/FileBytes.h"

namespace engine {

bool WritePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba) {
    std::error_code ec;
    // The error code is not checked: if the folder is still missing, the write below fails and
    // returns false.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    return stbi_write_png(file.string().c_str(), width, height, 4, rgba, width * 4) != 0;
}

bool ReadImageSize(const std::filesystem::path& file, int& width, int& height) {
    // The signature and the IHDR chunk are the first 33 bytes.
    unsigned char head[64];
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    in.read(reinterpret_cast<char*>(head), sizeof head);
    int n = 0;
    // A file shorter than the buffer ends the read early, so gcount gives the bytes that really
    // arrived.
    return stbi_info_from_memory(head, static_cast<int>(in.gcount()), &width, &height, &n) != 0 && width > 0 &&
           height > 0;
}

bool ReadImage(const std::filesystem::path& file, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    std::vector<unsigned char> bytes;
    if (!ReadFileBytes(file, bytes)) return false;
    int n = 0;
    unsigned char* px = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &n, 4);
    if (!px) return false;
    // The pixels are copied out because stb's buffer is freed next.
    rgba.assign(px, px + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(px);
    return true;
}

}  // namespace engine
