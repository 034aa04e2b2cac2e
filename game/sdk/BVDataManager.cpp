/*
 * Counts watched ads and finished races in persisted integers and turns chosen counts into
 * attribution events. Each increment stores the new count first and then passes it to
 * CheckMmpEvent with one of the milestone lists set in the constructor. Awake stores the start
 * time that GetDiffTimestamp later subtracts.
 */
#include "game/sdk/BVDataManager.h"

#include <algorithm>
#include <chrono>

#include "engine/reflect/TypeRegistry.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/MmpManager.h"

namespace game {

LUMBER_COMPONENT(BVDataManager);

BVDataManager::BVDataManager()
    : ADataManager("", 1),
      _interstitialsWatchedMilestones{10, 15, 20},
      _rewardedsWatchedMilestones{2, 5, 7},
      _levelPlayedMilestones{1, 5, 10, 20, 50},
      _levelsReachedMilestones{3, 5, 7, 10, 15, 20, 25, 30, 40, 50, 100, 150, 200, 250, 300, 400, 500} {}

void BVDataManager::Awake() {
    ADataManager::Awake();
    if (BVManager* m = BVBehaviour::bvManager()) m->setDataManager(this);
    // Written only while the key is absent. Stamping at every launch would restart the time since
    // the first start.
    if (!HasKey(TIMESTAMP)) SetInt(TIMESTAMP, GetTimestamp());
}

int BVDataManager::GetTimestamp() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<int>(ms / 1000);
}

int BVDataManager::GetDiffTimestamp() const { return GetTimestamp() - GetInt(TIMESTAMP, 0); }

void BVDataManager::CheckMmpEvent(int value, const std::vector<int>& milestones, const std::string& endString) {
    // Only an exact match counts: with {2, 5, 7}, a value of 5 sends "5_rewardeds_watched" and 6
    // sends nothing.
    if (std::find(milestones.begin(), milestones.end(), value) == milestones.end()) return;
    BVManager* m = BVBehaviour::bvManager();
    // Without a root or attribution service the event is dropped, not queued.
    if (MmpManager* mmp = m ? m->mmpManager() : nullptr) mmp->SendEvent(std::to_string(value) + endString);
}

void BVDataManager::IncrementInterstitialsNb() {
    int n = NextCount(GetInterstitialsNb());
    SetInt(INTERSTITIALS_NB, n);
    CheckMmpEvent(n, _interstitialsWatchedMilestones, "_interstitials_watched");
}

void BVDataManager::IncrementRewardedsNb() {
    int n = NextCount(GetRewardedsNb());
    SetInt(REWARDEDS_NB, n);
    CheckMmpEvent(n, _rewardedsWatchedMilestones, "_rewardeds_watched");
}

// A win advances both counters: a fifth race that is also the third win sends "5_level_played",
// then "3_level_reached".
void BVDataManager::IncrementLevelPlayed(bool win) {
    int p = NextCount(GetLevelPlayed());
    SetInt(LEVEL_PLAYED, p);
    CheckMmpEvent(p, _levelPlayedMilestones, "_level_played");
    if (!win) return;
    int w = NextCount(GetLevelWon());
    SetInt(LEVEL_WON, w);
    CheckMmpEvent(w, _levelsReachedMilestones, "_level_reached");
}

}  // namespace game
