/*
 * Drives interstitial, rewarded and banner ads through one network object. Awake passes the keys
 * and starts the network; its initialized callback sends the consent, then registers the handlers
 * of each format and loads the first ads. A show request parks the caller's continuation in a
 * member, and the hidden callback takes it out, runs it and has the next ad loaded. Displayed and
 * hidden callbacks also stop and restore game time, while Update counts down the interval that
 * IsInterstitial checks.
 */
#include "game/sdk/AdsManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/sdk/AnalyticsManager.h"
#include "game/sdk/BVConfig.h"
#include "game/sdk/BVDataManager.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/GdprManager.h"
#include "game/sdk/MmpManager.h"
#include "game/sdk/RateManager.h"
#include "game/sdk/SoundManager.h"
#include "game/sdk/ads/AdNetwork.h"

namespace game {

LUMBER_COMPONENT(AdsManager);

namespace {
constexpr const char* kNotInit = "[Ads] not init";
constexpr const char* kBannerPlacement = "MY_BANNER_PLACEMENT";
constexpr float kRetryDelay = 2;
enum RevenueKind { kInterstitial, kRewarded, kBanner };
}  // namespace

BVConfig* AdsManager::config() const {
    BVManager* m = bvManager();
    return m ? m->bvConfig.get() : nullptr;
}

void AdsManager::Awake() {
    if (BVManager* m = bvManager()) m->setAdsManager(this);
    // Done before the early return below, so the placeholder and the overlay stay hidden when no
    // ads are started.
    if (iBanner) iBanner->SetActive(false);
    if (iInterstitial) iInterstitial->SetActive(false);
    BVConfig* c = config();
    // One id is enough to start the network; a format without an id is skipped later by its own
    // Init method.
    bool anyId = c && (!c->GetInterstitialKey().empty() || !c->GetRewardedKey().empty() || !c->GetBannerKey().empty());
    if (!anyId || !network) {
        BVConfig::LogWarning(kNotInit);
        return;
    }
    // Subscribed before Initialize, so the callback is caught even if the network answers at once.
    network->OnSdkInitialized.Add(this, [this](const ads::SdkConfiguration& sc) { OnSdkInitialized(sc); });
    network->SetSdkKey(c->SDK_KEY);
    network->SetUserId(c->deviceKey());
    network->SetVerboseLogging(c->IsLogActive(BVConfig::LogCategory::AdMediation));
    network->Initialize();
}

void AdsManager::OnSdkInitialized(const ads::SdkConfiguration& c) {
    _sdkConfiguration = c;
    if (BVManager* m = bvManager(); m && m->mmpManager()) m->mmpManager()->Init();
    // Decides what DisplayGDPR opens later: the consent screen when this is set, the privacy page
    // otherwise.
    if (c.consentDialogState == 1) _hasDataPrivacy = true;
    InitConsentAndAds();
}

// Consent goes first, so the network knows it before any ad is requested.
void AdsManager::InitConsentAndAds() {
    InitConsent();
    InitAds();
}

void AdsManager::InitConsent() {
    if (!network) return;
    BVManager* m = bvManager();
    BVDataManager* d = m ? m->dataManager() : nullptr;
    network->SetHasUserConsent(d ? d->GetGdprAds() : true);
    network->SetIsAgeRestrictedUser(false);
}

void AdsManager::InitAds() {
    BVConfig* c = config();
    if (!c) return;
    if (c->BannerDisplayOnInit) InitBanner();
    InitInterstitial();
    InitRewarded();
}

void AdsManager::InitInterstitial() {
    BVConfig* c = config();
    if (!c || c->GetInterstitialKey().empty() || !network) return;
    _isEnableInterstitial = true;
    // The first interstitial waits one full interval after the network is up.
    _delayInterstitial = GetInterstitialDelay();
    ads::AdFormatEvents& ev = network->interstitialEvents;
    ev.OnDisplayed.Add(this, [this](const std::string&, const ads::AdInfo&) {
        _interstitialVisible = true;
        FreezeTime();
        CountEvent("interstitial_show");
        if (BVManager* m = bvManager(); m && m->dataManager()) m->dataManager()->IncrementInterstitialsNb();
    });
    ev.OnHidden.Add(this, [this](const std::string&, const ads::AdInfo&) {
        _interstitialVisible = false;
        // Time is restored before the continuation runs, so the continuation can set a time scale
        // of its own without having it overwritten here.
        RestoreTime();
        LoadInterstitial();
        ResumeMusic();
        if (iInterstitial) iInterstitial->SetActive(false);
        // Moved out first: the continuation may request the next ad.
        std::function<void()> action = std::move(aInterstitial);
        aInterstitial = nullptr;
        if (action) action();
        // The interval starts afresh at the close, so the time spent watching does not count
        // toward it.
        _delayInterstitial = GetInterstitialDelay();
    });
    ev.OnClicked.Add(this, [this](const std::string&, const ads::AdInfo&) { CountEvent("interstitial_click"); });
    ev.OnRevenuePaid.Add(this, [this](const std::string& id, const ads::AdInfo& info) { RecordRevenue(kInterstitial, id, info); });
    // Each failed load starts one new wait, so the tries go on without limit, kRetryDelay seconds
    // of game time apart.
    ev.OnLoadFailed.Add(this, [this](const std::string&, int) { StartRoutine(RetryAfter(kRetryDelay, true)); });
    ev.OnDisplayFailed.Add(this, [this](const std::string&, const ads::AdInfo&) { LoadInterstitial(); });
    LoadInterstitial();
}

void AdsManager::InitRewarded() {
    BVConfig* c = config();
    if (!c || c->GetRewardedKey().empty() || !network) return;
    _isEnableRewarded = true;
    ads::AdFormatEvents& ev = network->rewardedEvents;
    // The reward has a callback of its own, which only sets the flag; the hidden callback passes
    // the flag on. A reward therefore counts only if it arrives before the ad is hidden.
    network->OnRewardReceived.Add(this, [this](const std::string&, const ads::AdInfo&) { _finishRewarded = true; });
    ev.OnDisplayed.Add(this, [this](const std::string&, const ads::AdInfo&) {
        _rewardedVisible = true;
        FreezeTime();
        CountEvent("rewarded_show");
        if (BVManager* m = bvManager(); m && m->dataManager()) m->dataManager()->IncrementRewardedsNb();
    });
    ev.OnHidden.Add(this, [this](const std::string&, const ads::AdInfo&) {
        _rewardedVisible = false;
        RestoreTime();
        LoadRewardedAd();
        ResumeMusic();
        std::function<void(bool)> action = std::move(aRewarded);
        aRewarded = nullptr;
        if (action) action(_finishRewarded);
        BVConfig* cfg = config();
        if ((cfg && cfg->rewardedResetDelay) || rewardedResetDelayOverride == RewardedResetDelayOverride::True)
            _delayInterstitial = GetInterstitialDelay();
    });
    ev.OnClicked.Add(this, [this](const std::string&, const ads::AdInfo&) { CountEvent("rewarded_click"); });
    ev.OnRevenuePaid.Add(this, [this](const std::string& id, const ads::AdInfo& info) { RecordRevenue(kRewarded, id, info); });
    ev.OnLoadFailed.Add(this, [this](const std::string&, int) { StartRoutine(RetryAfter(kRetryDelay, false)); });
    ev.OnDisplayFailed.Add(this, [this](const std::string&, const ads::AdInfo&) { LoadRewardedAd(); });
    LoadRewardedAd();
}

void AdsManager::InitBanner() {
    BVConfig* c = config();
    if (!c || c->GetBannerKey().empty() || !network) return;
    // Must be set before the HideBanner call below, which refuses to act while the format is not
    // enabled.
    _isEnableBanner = true;
    ads::AdFormatEvents& ev = network->bannerEvents;
    ev.OnClicked.Add(this, [this](const std::string&, const ads::AdInfo&) { CountEvent("banner_click"); });
    // No displayed handler is registered for banners, so each completed load counts as one show.
    ev.OnLoaded.Add(this, [this](const std::string&, const ads::AdInfo&) { CountEvent("banner_show"); });
    ev.OnRevenuePaid.Add(this, [this](const std::string& id, const ads::AdInfo& info) { RecordRevenue(kBanner, id, info); });
    network->CreateBanner(c->GetBannerKey(), kBannerPlacement);
    if (c->BannerDisplayOnInit) HideBanner(false);
}

void AdsManager::LoadInterstitial() {
    if (BVConfig* c = config(); c && network) network->LoadInterstitial(c->GetInterstitialKey());
}

void AdsManager::LoadRewardedAd() {
    if (BVConfig* c = config(); c && network) network->LoadRewardedAd(c->GetRewardedKey());
}

// One routine serves both formats; the flag picks which load is repeated once the wait is over.
engine::Routine AdsManager::RetryAfter(float seconds, bool interstitial) {
    co_await engine::WaitForSeconds{seconds};
    if (interstitial)
        LoadInterstitial();
    else
        LoadRewardedAd();
}

float AdsManager::GetInterstitialDelay() const {
    // An override of 0 means no wait at all, while the default of -1 falls through to the
    // configuration. Without a configuration the interval is 20 seconds.
    if (delayInterstitialOverride >= 0) return delayInterstitialOverride;
    BVConfig* c = config();
    return c ? c->InterstitialInterval : 20.0f;
}

bool AdsManager::IsInterstitial(bool force) const {
    if (!_canDisplayInterstitial) return false;
    if (!_isEnableInterstitial) return false;
    // With 12 seconds left, an ordinary request stops here and a forced one goes on to the
    // remaining tests.
    if (!(_delayInterstitial <= 0 || force)) return false;
    BVManager* m = bvManager();
    if (m && m->rateManager() && m->rateManager()->IsShow()) return false;
    BVConfig* c = config();
    return network && c && network->IsInterstitialReady(c->GetInterstitialKey());
}

bool AdsManager::ShowInterstitial(std::function<void()> action, float delai, bool force) {
    // This branch is the only place that arms the gate. The first request fails in IsInterstitial
    // even when forced, sets the flag and continues at once; the flag then stays set, so later
    // requests are judged by the other conditions.
    if (!IsInterstitial(force)) {
        _canDisplayInterstitial = true;
        if (action) action();
        return false;
    }
    // The default of -1 shows the ad at once without the overlay, 0 shows it at once with the
    // overlay, and 1.5 puts the overlay up and waits 1.5 seconds first.
    if (iInterstitial) iInterstitial->SetActive(delai >= 0);
    PauseMusic();
    // Parked before the network is asked to show, so the hidden callback finds it however soon it
    // comes.
    aInterstitial = std::move(action);
    if (delai <= 0)
        _ShowInterstitial();
    else
        StartRoutine(ShowInterstitialAfter(delai));
    return true;
}

engine::Routine AdsManager::ShowInterstitialAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    _ShowInterstitial();
}

void AdsManager::_ShowInterstitial() {
    if (BVConfig* c = config(); c && network) network->ShowInterstitial(c->GetInterstitialKey());
}

bool AdsManager::IsRewardBasedVideo() const {
    BVConfig* c = config();
    return _isEnableRewarded && network && c && network->IsRewardedAdReady(c->GetRewardedKey());
}

bool AdsManager::ShowRewarded(std::function<void(bool)> action) {
    aRewarded = std::move(action);
    if (!IsRewardBasedVideo()) {
        // Taken out and cleared before the call, so a continuation that asks for another rewarded
        // ad can park its own.
        std::function<void(bool)> a = std::move(aRewarded);
        aRewarded = nullptr;
        if (a) a(false);
        return false;
    }
    PauseMusic();
    // Cleared before each show; otherwise a reward earned in an earlier ad would count for this
    // one.
    _finishRewarded = false;
    // The configuration needs no second null test, since IsRewardBasedVideo has just required it,
    // as well as the network.
    network->ShowRewardedAd(config()->GetRewardedKey());
    return true;
}

void AdsManager::HideBanner(bool hide) {
    if (!_isEnableBanner) {
        BVConfig::LogWarning(kNotInit);
        return;
    }
    // Recorded even when there is no network or configuration; DisplayGDPR reads it to learn
    // whether a banner is up.
    _bannerHide = hide;
    BVConfig* c = config();
    if (network && c) {
        if (hide)
            network->HideBanner(c->GetBannerKey());
        else
            network->ShowBanner(c->GetBannerKey());
    }
    if (iBanner) iBanner->SetActive(!hide);
}

void AdsManager::DisplayGDPR() {
    if (!_hasDataPrivacy) {
        OpenPrivacyPage();
        return;
    }
    // Read before HideBanner(true) changes _bannerHide, and captured by value below, so the banner
    // returns only if it was up before.
    bool hadBanner = _isEnableBanner && !_bannerHide;
    if (hadBanner) HideBanner(true);
    BVManager* m = bvManager();
    GdprManager* g = m ? m->gdprManager() : nullptr;
    // The answer may have changed on the consent screen, so it is sent to the network again before
    // the banner comes back. Without a consent manager this runs at once.
    auto done = [this, hadBanner] {
        InitConsent();
        if (hadBanner) HideBanner(false);
    };
    if (g)
        g->Show(done);
    else
        done();
}

// The prefix must stand at the very start and be followed by at least one character: the 8
// characters of the prefix alone are refused, as is an empty address. A refusal only logs a
// warning.
void AdsManager::OpenPrivacyPage() {
    BVConfig* c = config();
    const std::string url = c ? c->DATA_PRIVACY_URL : std::string();
    // Only a secure web page goes to the system opener: no files, no custom schemes.
    bool https = url.rfind("https://", 0) == 0 && url.size() > 8;
    // Refuses spaces and control characters anywhere in the address. The cast matters where char
    // is signed: bytes above 127 would otherwise be negative and count as smaller than a space.
    for (char ch : url)
        if (static_cast<unsigned char>(ch) <= ' ') https = false;
    if (!https) {
        BVConfig::LogWarning("[Ads] the privacy page is not an https address");
        return;
    }
    if (engine::Platform* p = scene().platform()) p->OpenURL(url);
}

ads::AdData AdsManager::OnAdRevenuePaidEvent(const std::string& adUnitId, const ads::AdInfo& adInfo) const {
    ads::AdData d;
    d.revenue = static_cast<float>(adInfo.revenue);
    d.country_code = _sdkConfiguration.countryCode;
    d.network_name = adInfo.networkName;
    d.ad_unit_id = adUnitId;
    d.network_placement = adInfo.networkPlacement;
    d.placement = adInfo.placement;
    d.creative_id = adInfo.creativeId;
    return d;
}

// Only collects: the entries wait in the analytics manager's lists, one per format, until it
// writes them at quit. Without that manager the entry is dropped.
void AdsManager::RecordRevenue(int kind, const std::string& adUnitId, const ads::AdInfo& info) {
    BVManager* m = bvManager();
    AnalyticsManager* a = m ? m->analyticsManager() : nullptr;
    if (!a) return;
    nlohmann::json j = OnAdRevenuePaidEvent(adUnitId, info).ToJson();
    if (kind == kInterstitial)
        a->ads_interstitial.push_back(std::move(j));
    else if (kind == kRewarded)
        a->ads_rewarded.push_back(std::move(j));
    else
        a->ads_banner.push_back(std::move(j));
}

void AdsManager::CountEvent(const char* name) {
    if (BVManager* m = bvManager(); m && m->analyticsManager()) m->analyticsManager()->AddEvent(name, 1);
}

// Saves the scale in force, so a game slowed to 0.5 returns to 0.5 and a paused one stays paused.
// Calls must alternate with RestoreTime: a second freeze in a row would save the 0 set by the
// first.
void AdsManager::FreezeTime() {
    _onDisplayTimeScale = scene().time().timeScale();
    scene().time().setTimeScale(0);
}

void AdsManager::RestoreTime() { scene().time().setTimeScale(_onDisplayTimeScale); }

void AdsManager::PauseMusic() {
    if (BVManager* m = bvManager(); m && m->soundManager()) m->soundManager()->PauseMusic();
}

void AdsManager::ResumeMusic() {
    if (BVManager* m = bvManager(); m && m->soundManager()) m->soundManager()->UnPauseMusic();
}

void AdsManager::ShowMediationDebugger() {
    if (network) network->ShowMediationDebugger();
}

void AdsManager::Update() {
    // Real time: the interval keeps running while an ad or a pause holds the time scale at 0.
    if (_delayInterstitial > 0) _delayInterstitial -= scene().time().unscaledDeltaTime();
    if (iLoader && iLoader->activeInHierarchy()) {
        engine::Transform& t = iLoader->transform();
        // Turns 270 degrees per second, a full turn in about 1.33 seconds. It uses scaled time, so
        // the spinner stands still while the time scale is 0.
        t.setLocalRotation(t.localRotation() * engine::Quaternion::Euler(0, 0, -270 * scene().time().deltaTime()));
    }
}

}  // namespace game
