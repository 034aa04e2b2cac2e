#pragma once
#include <functional>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/sdk/BaseManager.h"

namespace game {

class BVManager;

/// The consent panel: a first step (accept everything, or choose) and a detailed step with
/// an analytics toggle and an ads toggle over the stored consent flags. It opens by itself
/// on the first start of a window build, and from the settings panel's privacy button.
/// Without a face (no `canvas`) the stored choices stand as confirmed at once.
class GdprManager : public BaseManager {
public:
    /// Opens the panel with its toggles set from the stored flags; `action` runs when it closes.
    void Show(std::function<void()> action);
    bool isOpen() const { return _open; }
    /// True while the first-start panel waits for the user's first answer: analytics and
    /// attribution write nothing until then.
    bool awaitingFirstChoice() const;
    /// Whether analytics and attribution may write now: the stored analytics consent,
    /// and no first-start panel waiting for its answer. True without an SDK root.
    static bool AnalyticsAllowed(const BVManager* root);

    /// Panel buttons: accept everything, show the detailed step, confirm the toggles as they are.
    void AcceptAll();
    void Customize();
    void Confirm();
    bool analyticsToggle = true;
    bool adsToggle = true;

    /// Open the panel on the first start (windowed runs; headless runs keep the stored defaults).
    bool showOnFirstStart = true;
    engine::Ref<engine::SceneObject> canvas;
    /// The card, popped in when the panel opens.
    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::SceneObject> stepMain;
    engine::Ref<engine::SceneObject> stepDetail;
    engine::Ref<engine::Button> bAcceptAll;
    engine::Ref<engine::Button> bCustomize;
    engine::Ref<engine::Button> bAnalytics;
    engine::Ref<engine::Text> tAnalytics;
    engine::Ref<engine::Button> bAds;
    engine::Ref<engine::Text> tAds;
    engine::Ref<engine::Button> bConfirm;

    void Awake() override;
    void Start() override;

    template <class R>
    static void Reflect(R& r) {
        BaseManager::Reflect(r);
        r.Field("showOnFirstStart", &GdprManager::showOnFirstStart)
            .Field("canvas", &GdprManager::canvas)
            .Field("panel", &GdprManager::panel)
            .Field("stepMain", &GdprManager::stepMain)
            .Field("stepDetail", &GdprManager::stepDetail)
            .Field("bAcceptAll", &GdprManager::bAcceptAll)
            .Field("bCustomize", &GdprManager::bCustomize)
            .Field("bAnalytics", &GdprManager::bAnalytics)
            .Field("tAnalytics", &GdprManager::tAnalytics)
            .Field("bAds", &GdprManager::bAds)
            .Field("tAds", &GdprManager::tAds)
            .Field("bConfirm", &GdprManager::bConfirm);
    }

private:
    void Close();
    void RefreshToggles();

    bool _open = false;
    bool _firstStart = false;
    std::function<void()> action_;
};

}  // namespace game
