/*
 * Expands a 64-bit seed into four state words, which NextU32 steps with shifts, xors and a
 * rotation. The float, integer and vector draws all go through it, so equal seeds and equal call
 * order give equal sequences. The vector methods redraw until a point fits and so use a varying
 * number of draws.
 */
#pragma once
#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

/// Seeded pseudo-random generator (xoshiro128**), identical on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }

    void Seed(std::uint64_t seed) {
        std::uint64_t z = seed;
        for (auto& s : s_) {
            z += 0x9e3779b97f4a7c15ull;
            std::uint64_t v = z;
            v = (v ^ (v >> 30)) * 0xbf58476d1ce4e5b9ull;
            v = (v ^ (v >> 27)) * 0x94d049bb133111ebull;
            s = static_cast<std::uint32_t>(v ^ (v >> 31));
        }
        // An all-zero state would yield zeros forever, since xors and rotations cannot leave it.
        if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
    }

    std::uint32_t NextU32() {
        const std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
        const std::uint32_t t = s_[1] << 9;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = Rotl(s_[3], 11);
        return result;
    }
    /// Uniform in [0, 1).
    float NextFloat() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f); }
    /// Uniform in [0, 1], both ends included.
    float value() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f); }
    /// Integer in [minInclusive, maxExclusive); returns min when the range is empty.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
        // Scales the draw by its high bits: Range(1, 7) with a draw of 0x80000000 gives 1 + 3 = 4.
        return minInclusive + static_cast<int>((static_cast<std::uint64_t>(NextU32()) * span) >> 32);
    }
    /// Float in [min, max] (both included).
    float Range(float min, float max) { return min + (max - min) * value(); }
    Vector2 insideUnitCircle() {
        for (;;) {
            // Braces fix the order of the draws, x before y.
            Vector2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
            if (v.sqrMagnitude() <= 1.0f) return v;
        }
    }
    Vector3 insideUnitSphere() {
        for (;;) {
            Vector3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
            if (v.sqrMagnitude() <= 1.0f) return v;
        }
    }
    Vector3 onUnitSphere() {
        for (;;) {
            Vector3 v = insideUnitSphere();
            // Points within 0.01 of the centre are redrawn, which also keeps zero length out of
            // the normalization.
            if (v.sqrMagnitude() > 1e-4f) return v.normalized();
        }
    }

private:
    // k must be 1 to 31, as shifting by 32 is undefined.
    static std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    std::uint32_t s_[4];
};

}  // namespace engine
