#include "game/sdk/GdprManager.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/sdk/BVDataManager.h"
#include "game/sdk/BVManager.h"

namespace game {

LUMBER_COMPONENT(GdprManager);

void GdprManager::Awake() {
    if (BVManager* m = bvManager()) m->setGdprManager(this);
}

void GdprManager::Show(std::function<void()> action) {
    BVManager* m = bvManager();
    BVDataManager* d = m ? m->dataManager() : nullptr;
    analyticsToggle = d ? d->GetGdprAnalytics() : true;
    adsToggle = d ? d->GetGdprAds() : true;
    action_ = std::move(action);
    open_ = true;
    // No panel to wait on: the stored choices stand as confirmed.
    Confirm();
}

void GdprManager::AcceptAll() {
    analyticsToggle = true;
    adsToggle = true;
    Confirm();
}

void GdprManager::Confirm() {
    if (!open_) return;
    BVManager* m = bvManager();
    if (BVDataManager* d = m ? m->dataManager() : nullptr) {
        d->SetGdprAnalytics(analyticsToggle);
        d->SetGdprAds(adsToggle);
    }
    Close();
}

void GdprManager::Close() {
    open_ = false;
    std::function<void()> action = std::move(action_);
    action_ = nullptr;
    if (action) action();
}

}  // namespace game
