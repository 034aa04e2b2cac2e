#pragma once
#include <string>

namespace game::ads {

/// Handed over once the ad network has started.
struct SdkConfiguration {
    /// 1 when a consent dialog applies to this user, 2 when it does not, 0 when unknown.
    int consentDialogState = 0;
    std::string countryCode;
};

}  // namespace game::ads
