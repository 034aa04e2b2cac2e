#pragma once
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/reflect/FieldTraits.h"
#include "game/sdk/BaseManager.h"
#include "game/sdk/ads/AdData.h"
#include "game/sdk/ads/AdInfo.h"
#include "game/sdk/ads/SdkConfiguration.h"

namespace game {

namespace ads {
class AdNetwork;
}
class BVConfig;

/// Whether a rewarded ad restarts the interstitial interval, over the configuration.
enum class RewardedResetDelayOverride { NoOverride = 0, True = 1, False = 2 };

/// Interstitial, rewarded and banner ads through the ad network, with the pacing of
/// interstitials: a minimum real-time interval between two, a force flag that skips only
/// the interval, and a first request after start-up that never shows one but arms the
/// gate. While an ad is up the game's time scale is 0 and the music is paused.
/// Every continuation runs exactly once: at once when no ad shows, else when it closes.
/// Without ad unit ids nothing starts and every request continues at once.
class AdsManager : public BaseManager {
public:
    /// Overlay shown while a delayed interstitial is pending.
    engine::Ref<engine::SceneObject> iInterstitial;
    /// Spinner on that overlay, turned every frame.
    engine::Ref<engine::SceneObject> iLoader;
    /// Placeholder behind the banner; active exactly while the banner shows.
    engine::Ref<engine::SceneObject> iBanner;
    /// The ad network (our local one).
    engine::Ref<ads::AdNetwork> network;

    /// When 0 or more, replaces the configured interval.
    float delayInterstitialOverride = -1;
    RewardedResetDelayOverride rewardedResetDelayOverride = RewardedResetDelayOverride::NoOverride;
    /// Reported by analytics; this platform never changes them.
    bool isConsentFlowShown = false;
    int consentFlowStatus = 0;

    /// True from an ad's displayed callback to its hidden callback.
    bool rewardedVisible() const { return _rewardedVisible; }
    bool interstitialVisible() const { return _interstitialVisible; }
    bool IsInterstitialOrRewardedVisible() const { return _rewardedVisible || _interstitialVisible; }
    /// Time still to wait before an interstitial may show (real seconds).
    float delayInterstitial() const { return _delayInterstitial; }
    bool canDisplayInterstitial() const { return _canDisplayInterstitial; }
    bool hasDataPrivacy() const { return _hasDataPrivacy; }
    bool bannerHidden() const { return _bannerHide; }
    bool interstitialEnabled() const { return _isEnableInterstitial; }

    /// Requests an interstitial. `action` runs once: now when none shows (false returned),
    /// else when the ad closes. `delai` >= 0 shows the waiting overlay; > 0 waits that long
    /// in game time before showing. `force` skips the interval only.
    bool ShowInterstitial(std::function<void()> action, float delai = -1, bool force = false);
    /// The gate: armed, enabled, interval over (or forced), no rate popup, an ad ready.
    bool IsInterstitial(bool force) const;
    void _ShowInterstitial();
    /// Requests a rewarded ad; `action` gets whether the reward was earned (false at once
    /// when none is ready).
    bool ShowRewarded(std::function<void(bool)> action);
    bool IsRewardBasedVideo() const;
    /// The override when it is 0 or more, else the configured interval.
    float GetInterstitialDelay() const;
    void HideBanner(bool hide);
    /// Opens the consent screen, or the privacy page when no consent dialog applies.
    void DisplayGDPR();
    void LoadInterstitial();
    void LoadRewardedAd();
    void InitConsent();
    void InitAds();
    void InitConsentAndAds();
    ads::AdData OnAdRevenuePaidEvent(const std::string& adUnitId, const ads::AdInfo& adInfo) const;
    std::string GetAppTrackingStatus() const { return {}; }

    /// Opens the network's own debugging screen (the settings panel's hidden gesture).
    void ShowMediationDebugger();

    void Awake() override;
    void Update() override;

    template <class R>
    static void Reflect(R& r) {
        BaseManager::Reflect(r);
        r.Field("iInterstitial", &AdsManager::iInterstitial)
            .Field("iLoader", &AdsManager::iLoader)
            .Field("iBanner", &AdsManager::iBanner)
            .Field("network", &AdsManager::network)
            .Field("delayInterstitialOverride", &AdsManager::delayInterstitialOverride)
            .Field("rewardedResetDelayOverride", &AdsManager::rewardedResetDelayOverride);
    }

private:
    BVConfig* config() const;
    void OnSdkInitialized(const ads::SdkConfiguration& c);
    void InitBanner();
    void InitInterstitial();
    void InitRewarded();
    void FreezeTime();
    void RestoreTime();
    void PauseMusic();
    void ResumeMusic();
    void CountEvent(const char* name);
    void RecordRevenue(int kind, const std::string& adUnitId, const ads::AdInfo& info);
    void OpenPrivacyPage();
    engine::Routine ShowInterstitialAfter(float seconds);
    engine::Routine RetryAfter(float seconds, bool interstitial);

    bool _rewardedVisible = false;
    bool _interstitialVisible = false;
    std::function<void(bool)> aRewarded;
    std::function<void()> aInterstitial;
    bool _finishRewarded = false;
    float _delayInterstitial = 0;
    bool _isEnableRewarded = false;
    bool _isEnableInterstitial = false;
    bool _isEnableBanner = false;
    bool _bannerHide = true;
    bool _hasDataPrivacy = false;
    bool _canDisplayInterstitial = false;
    ads::SdkConfiguration _sdkConfiguration;
    float _onDisplayTimeScale = 1;
};

}  // namespace game

LUMBER_ENUM_NAMES(game::RewardedResetDelayOverride, {game::RewardedResetDelayOverride::NoOverride, "NoOverride"},
                  {game::RewardedResetDelayOverride::True, "True"}, {game::RewardedResetDelayOverride::False, "False"});
