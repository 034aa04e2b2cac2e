#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace engine {

/// A 64-bit hash of bytes, eight at a time: quick enough to key and check caches of every
/// file a run reads. Not for secrets: it tells changed or damaged data from the original.
inline std::uint64_t ContentHash(const void* data, std::size_t size) {
    constexpr std::uint64_t kMul = 0xff51afd7ed558ccdull;
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ (size * kMul);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * kMul;
        h ^= h >> 31;
    }
    std::uint64_t tail = 0;
    if (i < size) std::memcpy(&tail, p + i, size - i);
    h = (h ^ tail) * kMul;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 29);
}

}  // namespace engine
