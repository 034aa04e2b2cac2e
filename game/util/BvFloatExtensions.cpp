#include "game/util/BvFloatExtensions.h"

#include <cmath>
#include <cstdlib>

namespace game {

namespace {

// At least two digits, the sign in front of the padding ("-01", not "-1").
std::string TwoDigits(int v) {
    std::string digits = std::to_string(std::abs(v));
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return v < 0 ? "-" + digits : digits;
}

}  // namespace

std::string BvFloatExtensions::ToStringTime(float that) {
    // Out-of-range or NaN input would make the cast undefined; clamp it instead.
    const float clamped = std::isnan(that) ? 0.0f : std::fmax(-2.0e9f, std::fmin(that, 2.0e9f));
    const int s = static_cast<int>(clamped);
    return TwoDigits(s / 60) + ":" + TwoDigits(s % 60);
}

}  // namespace game
