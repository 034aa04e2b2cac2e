#pragma once
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "game/sdk/BaseManager.h"
#include "game/sdk/EventLog.h"

namespace game {

/// Local analytics: race records and per-run counters, written as JSON lines to
/// "analytics.jsonl" in the data directory while analytics consent is on. Nothing is uploaded.
class AnalyticsManager : public BaseManager {
public:
    // Out of line: the ad records are JSON values, complete only in the .cpp.
    AnalyticsManager();
    ~AnalyticsManager() override;

    /// Opens a race record with the level and the start time.
    void OnGameStarted(int level);
    /// Closes the open race record with its score, play time and "WIN"/"LOSE", and writes it.
    void OnGameFinished(bool levelComplete, float score);
    bool raceOpen() const { return _raceOpen; }

    /// Adds `amount` to this run's counter `key`.
    void AddEvent(const std::string& key, int amount);
    int GetEvent(const std::string& key) const;
    const std::map<std::string, int>& events() const { return _events; }

    /// Ad revenue records of this run, one list per ad type (filled by the ad service).
    std::vector<nlohmann::json> ads_interstitial;
    std::vector<nlohmann::json> ads_rewarded;
    std::vector<nlohmann::json> ads_banner;

    /// Writes one line when consent allows it; false otherwise.
    bool Write(const nlohmann::json& line);

    void Awake() override;
    /// The run's counters and ad records go out as one "run" line.
    void OnApplicationQuit() override;

    template <class R>
    static void Reflect(R& r) {
        BaseManager::Reflect(r);
    }

private:
    bool Consent() const;

    bool _raceOpen = false;
    int _raceLevel = 0;
    double _raceStart = 0;
    long long _raceStartStamp = 0;
    std::map<std::string, int> _events;
    EventLog _log{"analytics.jsonl"};
};

}  // namespace game
