/*
 * Checks the stored switches and counters of the data manager on a freshly booted SDK root. Boot()
 * has to run before store(), because store() goes through the root pointer that Boot() sets.
 * Values are planted and read back through w.prefs under their raw keys, while the milestone suite
 * drives the counters through the manager and then inspects the attribution manager's list of sent
 * events.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "game/sdk/MmpManager.h"
#include "tests/game/sdk/SdkWorld.h"

using game::BVDataManager;

namespace {

int CountOf(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

TEST(SdkData, SwitchesReadOnWhenStoredOneAndToggle) {
    sdktest::SdkWorld w;
    w.Boot();
    BVDataManager& d = w.store();
    EXPECT_TRUE(d.GetSoundEffect());
    EXPECT_TRUE(d.GetSoundMusic());
    EXPECT_TRUE(d.GetVibration());
    d.ToggleSoundEffect();
    EXPECT_EQ(w.prefs.GetInt("SOUNDEFFECT1", -1), 0);
    EXPECT_FALSE(d.GetSoundEffect());
    // A stored number other than 1 reads as off, and toggling from it lands on 1: here 2 reads
    // false, then becomes 1.
    w.prefs.SetInt("VIBRATION1", 2);
    EXPECT_FALSE(d.GetVibration());
    d.ToggleVibration();
    EXPECT_EQ(w.prefs.GetInt("VIBRATION1", -1), 1);
    EXPECT_EQ(d.GetLanguage(), "EN");
    EXPECT_TRUE(d.GetGdprAds());
    EXPECT_TRUE(d.GetGdprAnalytics());
    EXPECT_TRUE(w.prefs.HasKey("TIMESTAMP1"));
    EXPECT_LE(d.GetDiffTimestamp(), 5);
}

struct MilestoneCase {
    const char* name;
    int times;
    std::function<void(BVDataManager&)> step;
    std::vector<std::string> expected;  // each sent exactly once, nothing else
};

void PrintTo(const MilestoneCase& c, std::ostream* os) { *os << c.name; }

class SdkMilestones : public ::testing::TestWithParam<MilestoneCase> {};

// Comparing sizes rules out extra events and counting rules out repeats, so seven rewarded steps
// must leave one entry for 2, one for 5 and one for 7.
TEST_P(SdkMilestones, FireExactlyOnceAtTheirValue) {
    sdktest::SdkWorld w;
    game::BVManager& root = w.Boot();
    for (int i = 0; i < GetParam().times; ++i) GetParam().step(w.store());
    const auto& sent = root.mmpManager()->sentEvents();
    EXPECT_EQ(sent.size(), GetParam().expected.size());
    for (const std::string& e : GetParam().expected) EXPECT_EQ(CountOf(sent, e), 1) << e;
}

// Eleven interstitials go one step past 10 to show that the event is not repeated; the last case
// sets a count of 10 directly and expects silence.
INSTANTIATE_TEST_SUITE_P(
    SdkCounters, SdkMilestones,
    ::testing::Values(
        MilestoneCase{"FirstLoss", 1, [](BVDataManager& d) { d.IncrementLevelPlayed(false); }, {"1_level_played"}},
        MilestoneCase{"ThreeWins", 3, [](BVDataManager& d) { d.IncrementLevelPlayed(true); },
                      {"1_level_played", "3_level_reached"}},
        MilestoneCase{"ElevenInterstitials", 11, [](BVDataManager& d) { d.IncrementInterstitialsNb(); },
                      {"10_interstitials_watched"}},
        MilestoneCase{"SevenRewardeds", 7, [](BVDataManager& d) { d.IncrementRewardedsNb(); },
                      {"2_rewardeds_watched", "5_rewardeds_watched", "7_rewardeds_watched"}},
        MilestoneCase{"SetterPastMilestone", 1, [](BVDataManager& d) { d.SetPlayerGameCount(10); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SdkData, CountersStopAtTheLargestIntInsteadOfWrapping) {
    sdktest::SdkWorld w;
    w.Boot();
    BVDataManager& d = w.store();
    const int top = std::numeric_limits<int>::max();
    // One winning call further down moves both LEVEL_PLAYED1 and LEVEL_WON1, so three calls cover
    // these four keys.
    for (const char* key : {"INTERSTITIALS_NB1", "REWARDEDS_NB1", "LEVEL_PLAYED1", "LEVEL_WON1"}) w.prefs.SetInt(key, top);
    d.IncrementInterstitialsNb();
    d.IncrementRewardedsNb();
    d.IncrementLevelPlayed(true);
    for (const char* key : {"INTERSTITIALS_NB1", "REWARDEDS_NB1", "LEVEL_PLAYED1", "LEVEL_WON1"})
        EXPECT_EQ(w.prefs.GetInt(key), top) << key;
}

}  // namespace
