#pragma once
#include <cstdint>
#include <vector>

namespace engine {

/// The one single-channel texture that UI text and plain shapes share, so most of the
/// UI draws in a single call. The top-left 4 x 4 texels are opaque (plain shapes);
/// glyphs are packed in shelves. The renderer uploads it again when `version` changes.
class UiAtlas {
public:
    static constexpr int kSize = 1024;
    static UiAtlas& Get();

    const std::uint8_t* pixels() const { return pixels_.data(); }
    std::uint32_t version() const { return version_; }
    /// Reserves a w x h block; returns false when the atlas is full.
    bool Allocate(int w, int h, int& x, int& y);
    /// Copies a w x h single-channel bitmap into the block at (x, y).
    void Write(int x, int y, int w, int h, const std::uint8_t* src, int stride);

private:
    UiAtlas();
    std::vector<std::uint8_t> pixels_;
    int shelfX_ = 8, shelfY_ = 0, shelfH_ = 8;
    std::uint32_t version_ = 1;
};

}  // namespace engine
