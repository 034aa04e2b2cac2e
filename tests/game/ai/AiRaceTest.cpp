#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/LogCapture.h"
#include "support/RaceRun.h"

namespace {

class AiRace : public ::testing::TestWithParam<int> {};

// The whole program on each shipped map: the user's racer on autopilot against the three
// AI racers; someone reaches the win zone and the summary says who.
TEST_P(AiRace, AWholeAutopilotRaceEndsWithAWinner) {
    enginetest::LogCapture quiet;
    enginetest::RaceRun run = enginetest::RunAutopilotRace(GetParam(), 7);
    ASSERT_EQ(run.exitCode, 0);
    const nlohmann::json& summary = run.summary;
    ASSERT_FALSE(summary.is_discarded());
    EXPECT_TRUE(summary["result"] == "Win" || summary["result"] == "Lose") << summary.dump();
    EXPECT_FALSE(summary["winner"].get<std::string>().empty()) << summary.dump();
    EXPECT_EQ(summary["result"] == "Win", summary["winnerTeam"] == "Red") << summary.dump();
    EXPECT_GT(summary["raceTime"].get<double>(), 0);
    int laid = 0;
    for (auto& [team, n] : summary["planksLaid"].items()) laid += n.get<int>();
    EXPECT_GT(laid, 0);
}

/// Skill starts of AI racers and of the autopilot's racer in one whole race.
struct SkillStarts {
    int ai = 0, user = 0;
};

SkillStarts RaceSkillStarts(int level, int seed) {
    enginetest::LogCapture log;
    EXPECT_EQ(enginetest::RunAutopilotRace(level, seed).exitCode, 0);
    SkillStarts n;
    for (auto& l : log.lines) {
        if (l.text.find("Start</color> skill") == std::string::npos) continue;
        if (l.text.find("Owner = AI") != std::string::npos) ++n.ai;
        if (l.text.find("Owner = Player") != std::string::npos) ++n.user;
    }
    return n;
}

// AI racers try their skills on their own rule; the autopilot presses the user's skill
// buttons on the same rule, so its racer's starts go through the on-screen buttons.
TEST(AiRaceSkills, AiRacersAndTheAutopilotStartSkillsInARace) {
    SkillStarts n = RaceSkillStarts(4, 1);
    EXPECT_GT(n.ai, 0);
    EXPECT_GT(n.user, 0);
}

// Level 1 is short and skills are tried only in the brief searching moments, while the
// cooldowns still run from the start: the shipped pace of attempts gives AI starts in
// every race and autopilot starts in all but about one race in ten.
TEST(AiRaceSkills, TheShortFirstLevelStillSeesSkillStarts) {
    int userRaces = 0;
    for (int seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        SkillStarts n = RaceSkillStarts(1, seed);
        EXPECT_GT(n.ai, 0);
        userRaces += n.user > 0;
    }
    EXPECT_GE(userRaces, 8);
}

INSTANTIATE_TEST_SUITE_P(AiShippedMaps, AiRace, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
