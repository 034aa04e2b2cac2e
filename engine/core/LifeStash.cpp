#include "engine/core/LifeStash.h"

namespace engine {

void LifeStash::Renew(Object& object) {
    // From where the last search stopped: blocks retired long ago are the likeliest free.
    const std::size_t n = blocks_.size();
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t i = (cursor_ + k) % n;
        if (blocks_[i].use_count() != 1) continue;
        object.ExchangeLife(blocks_[i]);
        cursor_ = i + 1;
        return;
    }
    auto fresh = std::make_shared<Life>();
    object.ExchangeLife(fresh);
    blocks_.push_back(std::move(fresh));
}

void LifeStash::Stock(std::size_t count) {
    // Tops up to `count` unwatched blocks: stocking again for the next race adds nothing.
    std::size_t unwatched = 0;
    for (const auto& b : blocks_) unwatched += b.use_count() == 1;
    if (unwatched >= count) return;
    blocks_.reserve(blocks_.size() + (count - unwatched));
    for (; unwatched < count; ++unwatched) {
        blocks_.push_back(std::make_shared<Life>());
        blocks_.back()->alive = false;
    }
}

}  // namespace engine
