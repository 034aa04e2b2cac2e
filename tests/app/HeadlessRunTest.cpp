/*
 * Plays short headless games through RunGame and checks what they leave behind: the summary on
 * stdout, the trace file with one JSON object per line, and the preferences database. Each test
 * works in its own temporary directory, so saved data starts out known.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/GameRunner.h"
#include "engine/storage/Preferences.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

// The whole program, in process: game scene, Home, 120 frames, trace and summary.
TEST(HeadlessRun, EntersHomeAndWritesTheTrace) {
    enginetest::TempDir dir;
    enginetest::LogCapture quiet;
    app::Options o;
    o.headless = true;
    o.frames = 120;
    o.dataDir = (dir.path() / "data").string();
    o.traceFile = (dir.path() / "t.jsonl").string();
    testing::internal::CaptureStdout();
    ASSERT_EQ(app::RunGame(o), 0);
    std::string out = testing::internal::GetCapturedStdout();
    // Parses the whole captured text, so stray output on stdout makes this throw and fails the
    // test.
    auto summary = nlohmann::json::parse(out);
    EXPECT_EQ(summary["state"], "Home");
    EXPECT_EQ(summary["frames"], 120);

    std::ifstream in(o.traceFile);
    std::string line;
    bool sawHome = false, sawSummary = false;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line);
        // The && looks at `state` only on state records, and |= keeps an earlier hit when later
        // lines don't match.
        sawHome |= j["type"] == "state" && j["state"] == "Home";
        sawSummary |= j["type"] == "summary";
    }
    EXPECT_TRUE(sawHome);
    EXPECT_TRUE(sawSummary);
}

// --level plays that level but leaves the saved level alone when the race is not won.
TEST(HeadlessRun, LevelFlagKeepsTheSavedLevel) {
    enginetest::TempDir dir;
    enginetest::LogCapture quiet;
    const std::filesystem::path data = dir.path() / "data";
    {
        // The inner block closes the database before the run, which would otherwise be refused
        // because the data directory is in use.
        std::filesystem::create_directories(data);
        engine::Preferences prefs(data / "preferences.db");
        prefs.SetInt("LEVEL1", 4);
    }
    app::Options o;
    o.headless = true;
    o.autopilot = true;
    o.frames = 120;  // the race is on, far from won
    o.level = 2;
    o.dataDir = data.string();
    o.traceFile = (dir.path() / "t.jsonl").string();
    testing::internal::CaptureStdout();
    ASSERT_EQ(app::RunGame(o), 0);
    // The text isn't needed, but the capture has to be ended.
    testing::internal::GetCapturedStdout();
    std::ifstream in(o.traceFile);
    std::string line;
    // Stays 0 if the trace has no race_start record, which fails the check below.
    int started = 0;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line);
        if (j["type"] == "race_start") started = j["level"];
    }
    EXPECT_EQ(started, 2);
    engine::Preferences prefs(data / "preferences.db");
    EXPECT_EQ(prefs.GetInt("LEVEL1"), 4);
}
