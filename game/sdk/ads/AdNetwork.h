#pragma once
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/sdk/ads/AdInfo.h"
#include "game/sdk/ads/SdkConfiguration.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game::ads {

enum class AdFormat { None, Interstitial, Rewarded, Banner };

/// Callbacks of one ad format. All of them run on the main thread, from the frame loop or
/// from inside the call that caused them.
struct AdFormatEvents {
    engine::Event<const std::string&, const AdInfo&> OnLoaded;
    engine::Event<const std::string&, int> OnLoadFailed;
    engine::Event<const std::string&, const AdInfo&> OnDisplayed;
    engine::Event<const std::string&, const AdInfo&> OnDisplayFailed;
    engine::Event<const std::string&, const AdInfo&> OnHidden;
    engine::Event<const std::string&, const AdInfo&> OnClicked;
    engine::Event<const std::string&, const AdInfo&> OnRevenuePaid;
};

/// Our local ad network. Nothing leaves the device: ads "load" at once and show as a
/// full-screen card (a UI overlay on the SDK root) that closes itself after
/// `cardSeconds` of real time or when its close button is pressed. A rewarded card
/// grants its reward only when it ran to the end. The debugging screen lists the ad units.
class AdNetwork : public engine::Component {
public:
    // Overlay (editor-set).
    engine::Ref<engine::SceneObject> card;
    engine::Ref<engine::Text> cardTitle;
    engine::Ref<engine::Text> cardCountdown;
    /// Tapping the card body counts as a click on the ad.
    engine::Ref<engine::Button> cardBody;
    engine::Ref<engine::Button> cardClose;
    engine::Ref<engine::SceneObject> bannerView;
    engine::Ref<engine::Button> bannerBody;
    engine::Ref<engine::SceneObject> debugger;
    engine::Ref<engine::Text> debuggerText;
    engine::Ref<engine::Button> debuggerClose;

    /// Real-time seconds a card stays up.
    float cardSeconds = 5;
    /// Revenue reported per impression.
    float interstitialRevenue = 0.004f;
    float rewardedRevenue = 0.012f;
    float bannerRevenue = 0.0004f;
    /// Whether this "user" falls under a consent dialog, and the country reported.
    bool consentDialogApplies = false;
    std::string countryCode = "ZZ";
    /// Failure drills: loads report failure, displays report failure.
    bool failLoads = false;
    bool failDisplays = false;

    /// Start-up: the SDK key must be 86 letters, digits, '-' or '_'.
    static bool IsValidSdkKey(const std::string& key);
    void SetSdkKey(std::string key) { _sdkKey = std::move(key); }
    void SetUserId(std::string id) { _userId = std::move(id); }
    void SetVerboseLogging(bool on) { _verbose = on; }
    /// Starts the network; OnSdkInitialized fires on the next frame (never with a bad key).
    void Initialize();
    bool initialized() const { return _initialized; }
    engine::Event<const SdkConfiguration&> OnSdkInitialized;

    void SetHasUserConsent(bool consent) { _consent = consent; }
    bool hasUserConsent() const { return _consent; }
    void SetIsAgeRestrictedUser(bool restricted) { _ageRestricted = restricted; }
    bool isAgeRestrictedUser() const { return _ageRestricted; }

    AdFormatEvents interstitialEvents;
    AdFormatEvents rewardedEvents;
    AdFormatEvents bannerEvents;
    engine::Event<const std::string&, const AdInfo&> OnRewardReceived;

    void LoadInterstitial(const std::string& adUnitId) { Load(AdFormat::Interstitial, adUnitId); }
    bool IsInterstitialReady(const std::string& adUnitId) const { return IsReady(adUnitId); }
    void ShowInterstitial(const std::string& adUnitId) { Show(AdFormat::Interstitial, adUnitId); }
    void LoadRewardedAd(const std::string& adUnitId) { Load(AdFormat::Rewarded, adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const { return IsReady(adUnitId); }
    void ShowRewardedAd(const std::string& adUnitId) { Show(AdFormat::Rewarded, adUnitId); }

    /// The banner sits at the bottom centre; it loads (and reports its revenue) on creation.
    void CreateBanner(const std::string& adUnitId, const std::string& placement);
    void ShowBanner(const std::string& adUnitId);
    void HideBanner(const std::string& adUnitId);
    bool bannerShown() const { return _bannerShown; }

    /// The card on screen, if any.
    AdFormat showing() const { return _showing; }
    /// Close button: hides the card (a rewarded card closed early earns nothing).
    void CloseCard();
    /// Tap on the card body.
    void ClickCard();

    void ShowMediationDebugger();
    bool debuggerVisible() const;
    int debuggerOpenCount() const { return _debuggerOpens; }

    void Awake() override;
    void Update() override;

    template <class R>
    static void Reflect(R& r) {
        r.Field("card", &AdNetwork::card)
            .Field("cardTitle", &AdNetwork::cardTitle)
            .Field("cardCountdown", &AdNetwork::cardCountdown)
            .Field("cardBody", &AdNetwork::cardBody)
            .Field("cardClose", &AdNetwork::cardClose)
            .Field("bannerView", &AdNetwork::bannerView)
            .Field("bannerBody", &AdNetwork::bannerBody)
            .Field("debugger", &AdNetwork::debugger)
            .Field("debuggerText", &AdNetwork::debuggerText)
            .Field("debuggerClose", &AdNetwork::debuggerClose)
            .Field("cardSeconds", &AdNetwork::cardSeconds)
            .Field("interstitialRevenue", &AdNetwork::interstitialRevenue)
            .Field("rewardedRevenue", &AdNetwork::rewardedRevenue)
            .Field("bannerRevenue", &AdNetwork::bannerRevenue)
            .Field("consentDialogApplies", &AdNetwork::consentDialogApplies)
            .Field("countryCode", &AdNetwork::countryCode);
    }

private:
    struct Unit {
        AdFormat format = AdFormat::None;
        bool ready = false;
        int served = 0;
    };
    void Load(AdFormat format, const std::string& adUnitId);
    bool IsReady(const std::string& adUnitId) const;
    void Show(AdFormat format, const std::string& adUnitId);
    void HideCard(bool rewardEarned);
    AdInfo InfoOf(const std::string& adUnitId, AdFormat format) const;
    AdFormatEvents& EventsOf(AdFormat format);
    void VerboseLog(const std::string& line) const;

    std::string _sdkKey;
    std::string _userId;
    bool _verbose = false;
    bool _initPending = false;
    bool _initialized = false;
    bool _consent = true;
    bool _ageRestricted = false;
    std::map<std::string, Unit> _units;
    AdFormat _showing = AdFormat::None;
    std::string _showingUnit;
    float _cardLeft = 0;
    int _shownCountdown = -1;
    std::string _bannerUnit;
    std::string _bannerPlacement;
    bool _bannerShown = false;
    int _debuggerOpens = 0;
};

}  // namespace game::ads
