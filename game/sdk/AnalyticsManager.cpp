#include "game/sdk/AnalyticsManager.h"

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/sdk/BVDataManager.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/GdprManager.h"

namespace game {

LUMBER_COMPONENT(AnalyticsManager);

void AnalyticsManager::Awake() {
    if (BVManager* m = bvManager()) m->setAnalyticsManager(this);
}

bool AnalyticsManager::Consent() const {
    BVManager* m = bvManager();
    BVDataManager* d = m ? m->dataManager() : nullptr;
    // Nothing is written while the first-start consent panel waits for its answer.
    if (GdprManager* g = m ? m->gdprManager() : nullptr; g && g->awaitingFirstChoice()) return false;
    return !d || d->GetGdprAnalytics();
}

bool AnalyticsManager::Write(const nlohmann::json& line) { return Consent() && log_.Append(line); }

void AnalyticsManager::OnGameStarted(int level) {
    raceOpen_ = true;
    raceLevel_ = level;
    // Play time is measured on the real clock: an ad freezes game time but not the player.
    raceStart_ = scene().time().unscaledTimeAsDouble();
    raceStartStamp_ = BVDataManager::GetTimestamp();
}

void AnalyticsManager::OnGameFinished(bool levelComplete, float score) {
    if (!raceOpen_) return;
    raceOpen_ = false;
    double playTime = scene().time().unscaledTimeAsDouble() - raceStart_;
    Write({{"event", "race"},
           {"level", raceLevel_},
           {"start", raceStartStamp_},
           {"score", score},
           {"play_time", playTime},
           {"status", levelComplete ? "WIN" : "LOSE"}});
}

void AnalyticsManager::AddEvent(const std::string& key, int amount) { events_[key] += amount; }

int AnalyticsManager::GetEvent(const std::string& key) const {
    auto it = events_.find(key);
    return it == events_.end() ? 0 : it->second;
}

void AnalyticsManager::OnApplicationQuit() {
    BaseManager::OnApplicationQuit();
    if (events_.empty() && ads_interstitial.empty() && ads_rewarded.empty() && ads_banner.empty()) return;
    Write({{"event", "run"},
           {"counters", events_},
           {"ads_interstitial", ads_interstitial},
           {"ads_rewarded", ads_rewarded},
           {"ads_banner", ads_banner}});
}

}  // namespace game
