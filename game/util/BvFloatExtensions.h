#pragma once
#include <string>

namespace game {

/// Number formatting for the screens.
class BvFloatExtensions {
public:
    /// Seconds as "mm:ss", truncating the fraction: 75.9 gives "01:15".
    static std::string ToStringTime(float that);
};

}  // namespace game
