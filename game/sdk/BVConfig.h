#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace game {

/// The SDK's configuration asset: a component on a child of the BVManager template.
/// Fields left out of the content keep the defaults below.
class BVConfig : public engine::Component {
public:
    enum class LogCategory : int { GUResourceLoad = 1, GURequests = 2, AdMediation = 4 };
    static inline const char* VERSION = "1.41.0";

    /// Master switches: a feature that is off here stays off whatever the player chose.
    bool SoundEffect = true;
    bool SoundMusic = true;
    bool Vibration = true;

    // Ad pacing.
    float InterstitialInterval = 20;
    bool rewardedResetDelay = false;
    bool BannerDisplayOnInit = true;
    /// Ad unit ids; an empty id turns that ad type off.
    std::string AndroidInterstitial;
    std::string AndroidRewarded;
    std::string AndroidBanner;
    /// Build settings: the ad-mediation key and the privacy-policy page.
    std::string SDK_KEY;
    std::string DATA_PRIVACY_URL;

    /// Bit set of LogCategory values whose messages are written.
    int activeLogs = 0;
    bool ABDebugLog = true;

    const std::string& GetInterstitialKey() const { return AndroidInterstitial; }
    const std::string& GetRewardedKey() const { return AndroidRewarded; }
    const std::string& GetBannerKey() const { return AndroidBanner; }
    bool IsLogActive(LogCategory c) const { return (activeLogs & static_cast<int>(c)) != 0; }

    /// The device's unique identifier (empty without a platform).
    std::string deviceKey() const;
    /// Logs "[Tessun][CONFIG]" + msg as a warning.
    static void LogWarning(std::string_view msg);

    template <class R>
    static void Reflect(R& r) {
        r.Field("SoundEffect", &BVConfig::SoundEffect);
        r.Field("SoundMusic", &BVConfig::SoundMusic);
        r.Field("Vibration", &BVConfig::Vibration);
        r.Field("InterstitialInterval", &BVConfig::InterstitialInterval);
        r.Field("rewardedResetDelay", &BVConfig::rewardedResetDelay);
        r.Field("BannerDisplayOnInit", &BVConfig::BannerDisplayOnInit);
        r.Field("AndroidInterstitial", &BVConfig::AndroidInterstitial);
        r.Field("AndroidRewarded", &BVConfig::AndroidRewarded);
        r.Field("AndroidBanner", &BVConfig::AndroidBanner);
        r.Field("SDK_KEY", &BVConfig::SDK_KEY);
        r.Field("DATA_PRIVACY_URL", &BVConfig::DATA_PRIVACY_URL);
        r.Field("activeLogs", &BVConfig::activeLogs);
        r.Field("ABDebugLog", &BVConfig::ABDebugLog);
    }
};

}  // namespace game
