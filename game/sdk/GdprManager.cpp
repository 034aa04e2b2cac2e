/*
 * Runs the consent panel and answers whether analytics may be recorded. Show copies the stored
 * choices into two working toggles, and the panel's buttons change only those. Confirm writes them
 * to the data manager, and Close then hides the panel and runs the callback given to Show.
 * AcceptAll, Customize and Confirm do nothing unless the panel is open.
 */
#include "game/sdk/GdprManager.h"

#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/sdk/AdsManager.h"
#include "game/sdk/BVDataManager.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/I18nManager.h"
#include "game/util/ExtensionMethodAnimation.h"
#include <nlohmann/json.hpp>

namespace game {

LUMBER_COMPONENT(GdprManager);

void GdprManager::Awake() {
    if (BVManager* m = bvManager()) m->setGdprManager(this);
    if (canvas) canvas->SetActive(false);
}

void GdprManager::Start() {
    if (bAcceptAll) bAcceptAll->onClick.Add(this, [this] { AcceptAll(); });
    if (bCustomize) bCustomize->onClick.Add(this, [this] { Customize(); });
    if (bConfirm) bConfirm->onClick.Add(this, [this] { Confirm(); });
    if (bAnalytics)
        bAnalytics->onClick.Add(this, [this] {
            analyticsToggle = !analyticsToggle;
            RefreshToggles();
        });
    if (bAds)
        bAds->onClick.Add(this, [this] {
            adsToggle = !adsToggle;
            RefreshToggles();
        });

    BVManager* m = bvManager();
    BVDataManager* d = m ? m->dataManager() : nullptr;
    const engine::Platform* p = scene().platform();
    // Nobody can answer a headless run: its stored defaults stand.
    if (!showOnFirstStart || !canvas || !d || d->GetGdprChoiceMade() || !p || p->headless) return;
    // Set before Show, which traces the flag. While the panel is open it also makes
    // awaitingFirstChoice true, which holds analytics back.
    _firstStart = true;
    // Runs from Close, after Confirm has stored the answer, so ad consent starts with the player's
    // choice already saved.
    Show([this] {
        BVManager* root = bvManager();
        if (AdsManager* a = root ? root->adsManager() : nullptr) a->InitConsent();
    });
}

// A panel opened again later has _firstStart false, so analytics then keep following the stored
// choice while it is shown.
bool GdprManager::awaitingFirstChoice() const { return _open && _firstStart; }

bool GdprManager::AnalyticsAllowed(const BVManager* root) {
    if (!root) return true;
    // Must precede the stored value: an unanswered GDPR_ANALYTICS reads as true by default and
    // would allow recording before the player has chosen.
    if (const GdprManager* g = root->gdprManager(); g && g->awaitingFirstChoice()) return false;
    const BVDataManager* d = root->dataManager();
    return !d || d->GetGdprAnalytics();
}

void GdprManager::Show(std::function<void()> action) {
    BVManager* m = bvManager();
    BVDataManager* d = m ? m->dataManager() : nullptr;
    analyticsToggle = d ? d->GetGdprAnalytics() : true;
    adsToggle = d ? d->GetGdprAds() : true;
    action_ = std::move(action);
    // Has to be set before the branch without a canvas, because Confirm returns at once while
    // _open is false.
    _open = true;
    engine::Trace::Emit("consent", {{"event", "open"}, {"firstStart", _firstStart}});
    if (!canvas) {
        // No panel to wait on: the stored choices stand as confirmed.
        Confirm();
        return;
    }
    canvas->SetActive(true);
    if (panel) ExtensionMethodAnimation::SetActiveAnimated(*panel, true);
    if (stepMain) stepMain->SetActive(true);
    if (stepDetail) stepDetail->SetActive(false);
    RefreshToggles();
}

void GdprManager::AcceptAll() {
    if (!_open) return;
    analyticsToggle = true;
    adsToggle = true;
    Confirm();
}

void GdprManager::Customize() {
    if (!_open) return;
    // Only the visible step changes here; the toggles keep their values and nothing is stored
    // until Confirm.
    if (stepMain) stepMain->SetActive(false);
    if (stepDetail) stepDetail->SetActive(true);
    RefreshToggles();
}

void GdprManager::Confirm() {
    if (!_open) return;
    BVManager* m = bvManager();
    // Without a data manager the choice is not stored, yet the panel still closes and the callback
    // still runs.
    if (BVDataManager* d = m ? m->dataManager() : nullptr) {
        d->SetGdprAnalytics(analyticsToggle);
        d->SetGdprAds(adsToggle);
        d->SetGdprChoiceMade();
    }
    engine::Trace::Emit("consent", {{"event", "choice"}, {"analytics", analyticsToggle}, {"ads", adsToggle}});
    Close();
}

void GdprManager::RefreshToggles() {
    BVManager* m = bvManager();
    I18nManager* i18n = m ? m->i18nManager() : nullptr;
    auto label = [&](bool on) {
        const char* key = on ? "on" : "off";
        // Falls back to built-in English words when the translation service is not registered.
        return i18n ? i18n->Get(key) : std::string(on ? "On" : "Off");
    };
    if (tAnalytics) tAnalytics->setText(label(analyticsToggle));
    if (tAds) tAds->setText(label(adsToggle));
    auto paint = [](engine::Button* b, bool on) {
        if (!b) return;
        if (auto* g = b->object().GetComponent<engine::Graphic>())
            g->setColor(on ? engine::Color{0.30f, 0.76f, 0.35f, 1} : engine::Color{0.80f, 0.80f, 0.80f, 1});
    };
    paint(bAnalytics.get(), analyticsToggle);
    paint(bAds.get(), adsToggle);
}

void GdprManager::Close() {
    // Both flags are cleared before the callback, so awaitingFirstChoice is already false when it
    // runs.
    _open = false;
    _firstStart = false;
    if (canvas) canvas->SetActive(false);
    // Moved out and cleared before the call, so a callback that calls Show again can set a new
    // action without it being wiped here.
    std::function<void()> action = std::move(action_);
    action_ = nullptr;
    if (action) action();
}

}  // namespace game
