#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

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

/// The longest time any racer went without a pickup, a zone change or a plank laid on a
/// bridge of its team, between the start of the race and its end.
double LongestWithoutProgress(const std::vector<nlohmann::json>& trace) {
    double start = -1, end = -1;
    std::map<std::string, std::string> teamOf;
    std::map<std::string, std::vector<double>> progress;
    for (const auto& j : trace) {
        const std::string type = j.value("type", "");
        const double t = j.value("t", 0.0);
        if (type == "state") {
            const std::string state = j.value("state", "");
            if (state == "Playing" && start < 0) start = t;
            if ((state == "Win" || state == "Lose") && end < 0) end = t;
        } else if ((type == "zone" || type == "pickup") && j.contains("racer")) {
            teamOf[j["racer"]] = j.value("team", "");
            progress[j["racer"]].push_back(t);
        } else if (type == "bridge") {
            for (const auto& [racer, team] : teamOf)
                if (team == j.value("team", "")) progress[racer].push_back(t);
        }
    }
    double worst = 0;
    for (auto& [racer, times] : progress) {
        times.push_back(start);
        times.push_back(end);
        std::sort(times.begin(), times.end());
        for (std::size_t i = 1; i < times.size(); ++i)
            if (times[i - 1] >= start && times[i] <= end) worst = std::max(worst, times[i] - times[i - 1]);
    }
    return worst;
}

// Races in which a racer once stood 20 s or more without progress (falling through a
// finished bridge again and again): each now ends with a winner and nobody waits that long.
TEST(AiRaceProgress, OnceWedgedRacesFinishWithEveryRacerMoving) {
    const struct { int level, seed; } cases[] = {{4, 64}, {5, 20}, {5, 61}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " seed " + std::to_string(c.seed));
        enginetest::LogCapture quiet;
        enginetest::RaceRun run = enginetest::RunAutopilotRace(c.level, static_cast<std::uint64_t>(c.seed), true);
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.summary["result"] == "Win" || run.summary["result"] == "Lose") << run.summary.dump();
        EXPECT_LT(LongestWithoutProgress(run.trace), 20.0);
    }
}

INSTANTIATE_TEST_SUITE_P(AiShippedMaps, AiRace, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
