/*
 * Records attribution events in memory and in the trace, and appends them to a log file only while
 * analytics is allowed.
 */
#include "game/sdk/MmpManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/sdk/BVDataManager.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/GdprManager.h"

namespace game {

LUMBER_COMPONENT(MmpManager);

void MmpManager::Awake() {
    if (BVManager* m = bvManager()) m->setMmpManager(this);
}

void MmpManager::Init() {
    if (_initialised) return;
    // Set before the event is raised, so a listener that calls Init again returns at once.
    _initialised = true;
    OnMmpsInit.Invoke();
}

void MmpManager::SendEvent(const std::string& eventName) {
    _sent.push_back(eventName);
    engine::Trace::Emit("attribution", {{"event", eventName}});
    BVManager* m = bvManager();
    BVDataManager* d = m ? m->dataManager() : nullptr;
    // An event stopped here stays in the run's list, and nothing in this class appends it later.
    if (!GdprManager::AnalyticsAllowed(m)) return;
    _log.Append({{"event", eventName},
                 {"timestamp", BVDataManager::GetTimestamp()},
                 {"interstitials", d ? d->GetInterstitialsNb() : 0},
                 {"rewardeds", d ? d->GetRewardedsNb() : 0}});
}

}  // namespace game
