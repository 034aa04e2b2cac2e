/*
 * Plays the part of an ad network inside the game and reports each outcome through events.
 * Initialize only marks the start as pending; a later Update completes it, and until then Load and
 * CreateBanner do nothing. A unit becomes ready in Load, Show spends that readiness and raises the
 * card, and Update counts down to HideCard unless the card is closed sooner. `_showing` allows one
 * card at a time, while the banner keeps its own state beside it.
 */
#include "game/sdk/ads/AdNetwork.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game::ads {

LUMBER_COMPONENT(AdNetwork);

namespace {
const char* FormatName(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Banner: return "banner";
        case AdFormat::None: break;
    }
    return "none";
}
}  // namespace

bool AdNetwork::IsValidSdkKey(const std::string& key) {
    // Only the form is checked: 85 or 87 characters fail, and so does a dot or a space.
    if (key.size() != 86) return false;
    for (char c : key) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

void AdNetwork::Awake() {
    if (card) card->SetActive(false);
    if (bannerView) bannerView->SetActive(false);
    if (debugger) debugger->SetActive(false);
    if (cardClose) cardClose->onClick.Add(this, [this] { CloseCard(); });
    if (cardBody) cardBody->onClick.Add(this, [this] { ClickCard(); });
    if (bannerBody)
        bannerBody->onClick.Add(this, [this] {
            // The unit is read at the moment of the click, so after another CreateBanner the click
            // is reported for the newer unit.
            if (_bannerShown) bannerEvents.OnClicked.Invoke(_bannerUnit, InfoOf(_bannerUnit, AdFormat::Banner));
        });
    if (debuggerClose)
        debuggerClose->onClick.Add(this, [this] {
            if (debugger) debugger->SetActive(false);
        });
}

void AdNetwork::VerboseLog(const std::string& line) const {
    if (_verbose) engine::Log::Info("[AdNetwork] " + line);
}

void AdNetwork::Initialize() {
    // Repeated calls are harmless while the start is pending or done. A refused key sets neither
    // flag, so the call can be repeated after SetSdkKey.
    if (_initialized || _initPending) return;
    // The key itself is a secret of the build: say that it is wrong, never what it is.
    if (!IsValidSdkKey(_sdkKey)) {
        engine::Log::Warning("[Tessun][CONFIG][Ads] the SDK key is missing or malformed; ads stay off");
        return;
    }
    _initPending = true;
    VerboseLog("initialising");
}

void AdNetwork::Update() {
    if (_initPending) {
        // Both flags change before the event goes out, so a listener can load ads straight from
        // OnSdkInitialized; Load would ignore it otherwise.
        _initPending = false;
        _initialized = true;
        SdkConfiguration config;
        config.consentDialogState = consentDialogApplies ? 1 : 2;
        config.countryCode = countryCode;
        VerboseLog("initialised");
        OnSdkInitialized.Invoke(config);
    }
    if (_showing != AdFormat::None) {
        // Real time: the game's clock stands still while a card is up.
        _cardLeft -= scene().time().unscaledDeltaTime();
        // Rounded up and held at zero: 4.2 seconds left reads 5, and 0.3 reads 1. The text is set
        // only when this whole number changes.
        int secs = static_cast<int>(std::ceil(std::fmax(_cardLeft, 0.0f)));
        if (cardCountdown && secs != _shownCountdown) {
            _shownCountdown = secs;
            cardCountdown->setText(std::to_string(secs));
        }
        // Running out of time is the one path that can earn a reward, and only for a rewarded
        // card.
        if (_cardLeft <= 0) HideCard(_showing == AdFormat::Rewarded);
    }
}

// None also ends up at the interstitial events, so CloseCard and ClickCard test `_showing` first.
AdFormatEvents& AdNetwork::EventsOf(AdFormat format) {
    if (format == AdFormat::Rewarded) return rewardedEvents;
    if (format == AdFormat::Banner) return bannerEvents;
    return interstitialEvents;
}

AdInfo AdNetwork::InfoOf(const std::string& adUnitId, AdFormat format) const {
    AdInfo info;
    info.adUnitId = adUnitId;
    info.networkName = "Lumber Lane house ads";
    info.networkPlacement = std::string(FormatName(format)) + "-house";
    info.placement = format == AdFormat::Banner ? _bannerPlacement : std::string();
    auto it = _units.find(adUnitId);
    // Show raises `served` before asking for the info, so a unit's first impression is "house-1";
    // an unknown unit gives "house-0".
    info.creativeId = "house-" + std::to_string(it == _units.end() ? 0 : it->second.served);
    switch (format) {
        case AdFormat::Interstitial: info.revenue = interstitialRevenue; break;
        case AdFormat::Rewarded: info.revenue = rewardedRevenue; break;
        case AdFormat::Banner: info.revenue = bannerRevenue; break;
        case AdFormat::None: break;
    }
    return info;
}

void AdNetwork::Load(AdFormat format, const std::string& adUnitId) {
    if (!_initialized || adUnitId.empty()) return;
    // The entry is made on the first load, even one that fails, so the debugging screen lists the
    // unit from then on.
    Unit& u = _units[adUnitId];
    u.format = format;
    if (failLoads) {
        // A failed load also takes away the readiness left by an earlier one.
        u.ready = false;
        VerboseLog(std::string(FormatName(format)) + " load failed");
        EventsOf(format).OnLoadFailed.Invoke(adUnitId, 204);
        return;
    }
    u.ready = true;
    VerboseLog(std::string(FormatName(format)) + " loaded");
    EventsOf(format).OnLoaded.Invoke(adUnitId, InfoOf(adUnitId, format));
}

bool AdNetwork::IsReady(const std::string& adUnitId) const {
    auto it = _units.find(adUnitId);
    return _initialized && it != _units.end() && it->second.ready;
}

void AdNetwork::Show(AdFormat format, const std::string& adUnitId) {
    AdFormatEvents& ev = EventsOf(format);
    // A refused display leaves the unit's readiness and the current card as they were.
    if (_showing != AdFormat::None || !IsReady(adUnitId) || failDisplays) {
        ev.OnDisplayFailed.Invoke(adUnitId, InfoOf(adUnitId, format));
        return;
    }
    Unit& u = _units[adUnitId];
    // Each load pays for one display: the unit must be loaded again before its next one.
    u.ready = false;
    ++u.served;
    _showing = format;
    _showingUnit = adUnitId;
    _cardLeft = cardSeconds;
    // The countdown never goes below 0, so -1 makes the next Update write the text.
    _shownCountdown = -1;
    if (cardTitle) cardTitle->setText(format == AdFormat::Rewarded ? "Reward video" : "Advertisement");
    if (card) card->SetActive(true);
    AdInfo info = InfoOf(adUnitId, format);
    ev.OnDisplayed.Invoke(adUnitId, info);
    ev.OnRevenuePaid.Invoke(adUnitId, info);
}

void AdNetwork::CloseCard() {
    if (_showing != AdFormat::None) HideCard(false);
}

void AdNetwork::ClickCard() {
    if (_showing != AdFormat::None) EventsOf(_showing).OnClicked.Invoke(_showingUnit, InfoOf(_showingUnit, _showing));
}

// The format and unit are copied and the state cleared before any event, so a listener to OnHidden
// can show the next card at once; Show would refuse while `_showing` was still set. The reward
// goes out before OnHidden, so by then a listener knows whether it was earned.
void AdNetwork::HideCard(bool rewardEarned) {
    AdFormat format = _showing;
    std::string unit = _showingUnit;
    _showing = AdFormat::None;
    _showingUnit.clear();
    if (card) card->SetActive(false);
    AdInfo info = InfoOf(unit, format);
    if (rewardEarned) OnRewardReceived.Invoke(unit, info);
    EventsOf(format).OnHidden.Invoke(unit, info);
}

void AdNetwork::CreateBanner(const std::string& adUnitId, const std::string& placement) {
    if (!_initialized || adUnitId.empty()) return;
    _bannerUnit = adUnitId;
    // Stored before InfoOf runs, which reads the placement from here.
    _bannerPlacement = placement;
    _units[adUnitId].format = AdFormat::Banner;
    AdInfo info = InfoOf(adUnitId, AdFormat::Banner);
    bannerEvents.OnLoaded.Invoke(adUnitId, info);
    bannerEvents.OnRevenuePaid.Invoke(adUnitId, info);
}

void AdNetwork::ShowBanner(const std::string& adUnitId) {
    // Only the unit of the latest CreateBanner is accepted. The empty test stops an empty id from
    // matching before a banner exists.
    if (adUnitId != _bannerUnit || _bannerUnit.empty()) return;
    _bannerShown = true;
    if (bannerView) bannerView->SetActive(true);
}

void AdNetwork::HideBanner(const std::string& adUnitId) {
    if (adUnitId != _bannerUnit) return;
    _bannerShown = false;
    if (bannerView) bannerView->SetActive(false);
}

void AdNetwork::ShowMediationDebugger() {
    ++_debuggerOpens;
    if (debuggerText) {
        // The text is a snapshot taken on opening; later loads and displays appear only when the
        // screen is opened again.
        std::string s = std::string("Ad network: ") + (_initialized ? "started" : "not started") + "\n";
        s += std::string("Consent: ") + (_consent ? "yes" : "no") + "\n";
        if (_units.empty()) s += "No ad units";
        for (const auto& [id, u] : _units)
            s += std::string(FormatName(u.format)) + ": " + (u.ready ? "ready" : "not ready") + ", served " +
                 std::to_string(u.served) + "\n";
        debuggerText->setText(s);
    }
    if (debugger) debugger->SetActive(true);
    engine::Log::Info("[AdNetwork] debugging screen opened");
}

bool AdNetwork::debuggerVisible() const { return debugger && debugger->activeSelf(); }

}  // namespace game::ads
