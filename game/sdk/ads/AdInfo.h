#pragma once
#include <string>

namespace game::ads {

/// What the ad network tells about one ad (on load, display, click and revenue).
struct AdInfo {
    std::string adUnitId;
    std::string networkName;
    std::string networkPlacement;
    std::string placement;
    std::string creativeId;
    /// Revenue of this impression, in dollars (0 before it was shown).
    double revenue = 0;
};

}  // namespace game::ads
