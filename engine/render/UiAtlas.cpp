/*
 * Packs bitmaps left to right on shelves and moves down when a row is full; space is not
 * reclaimed.
 */
#include "engine/render/UiAtlas.h"

#include <cstring>

namespace engine {

UiAtlas& UiAtlas::Get() {
    static UiAtlas atlas;
    return atlas;
}

UiAtlas::UiAtlas() : pixels_(static_cast<std::size_t>(kSize) * kSize, 0) {
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) pixels_[static_cast<std::size_t>(y) * kSize + x] = 255;
}

bool UiAtlas::Allocate(int w, int h, int& x, int& y) {
    if (w > kSize || h > kSize) return false;
    // With shelfX_ at 1000, a block 30 wide would end at 1030, past 1024, so it opens a new shelf.
    if (shelfX_ + w > kSize) {
        shelfY_ += shelfH_ + 1;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + h > kSize) return false;
    x = shelfX_;
    y = shelfY_;
    // The spare texel keeps linear filtering from blending neighbouring blocks.
    shelfX_ += w + 1;
    if (h > shelfH_) shelfH_ = h;
    return true;
}

void UiAtlas::Write(int x, int y, int w, int h, const std::uint8_t* src, int stride) {
    for (int row = 0; row < h; ++row)
        std::memcpy(&pixels_[static_cast<std::size_t>(y + row) * kSize + x], src + static_cast<std::size_t>(row) * stride,
                    static_cast<std::size_t>(w));
    ++version_;
}

}  // namespace engine
