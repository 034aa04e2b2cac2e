/*
 * Gathers play data and appends it to a log as JSON lines. Each finished race gets its own line,
 * while event counters and ad revenue entries build up in memory and go out as one line at quit.
 * Both kinds pass through Write, which asks for consent.
 */
#include "game/sdk/AnalyticsManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/sdk/BVDataManager.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/GdprManager.h"

namespace game {

LUMBER_COMPONENT(AnalyticsManager);

AnalyticsManager::AnalyticsManager() = default;
AnalyticsManager::~AnalyticsManager() = default;

void AnalyticsManager::Awake() {
    if (BVManager* m = bvManager()) m->setAnalyticsManager(this);
}

bool AnalyticsManager::Consent() const {
    return GdprManager::AnalyticsAllowed(bvManager());
}

// Consent is asked at each write, so a change takes effect from the next line on; when it is
// refused, the log is not touched.
bool AnalyticsManager::Write(const nlohmann::json& line) { return Consent() && _log.Append(line); }

void AnalyticsManager::OnGameStarted(int level) {
    _raceOpen = true;
    _raceLevel = level;
    // Play time is measured on the real clock: an ad freezes game time but not the player.
    _raceStart = scene().time().unscaledTimeAsDouble();
    _raceStartStamp = BVDataManager::GetTimestamp();
}

void AnalyticsManager::OnGameFinished(bool levelComplete, float score) {
    // A finish without a start, or a second finish of the same race, writes nothing.
    if (!_raceOpen) return;
    _raceOpen = false;
    double playTime = scene().time().unscaledTimeAsDouble() - _raceStart;
    Write({{"event", "race"},
           {"level", _raceLevel},
           {"start", _raceStartStamp},
           {"score", score},
           {"play_time", playTime},
           {"status", levelComplete ? "WIN" : "LOSE"}});
}

// A new key starts at 0, so its first call with 1 leaves 1.
void AnalyticsManager::AddEvent(const std::string& key, int amount) { _events[key] += amount; }

// Looks the key up without creating it, so a read cannot make the counters non-empty and cause a
// line at quit.
int AnalyticsManager::GetEvent(const std::string& key) const {
    auto it = _events.find(key);
    return it == _events.end() ? 0 : it->second;
}

void AnalyticsManager::OnApplicationQuit() {
    BaseManager::OnApplicationQuit();
    if (_events.empty() && ads_interstitial.empty() && ads_rewarded.empty() && ads_banner.empty()) return;
    Write({{"event", "run"},
           {"counters", _events},
           {"ads_interstitial", ads_interstitial},
           {"ads_rewarded", ads_rewarded},
           {"ads_banner", ads_banner}});
}

}  // namespace game
