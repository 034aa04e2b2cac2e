#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/GameRunner.h"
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
    auto summary = nlohmann::json::parse(out);
    EXPECT_EQ(summary["state"], "Home");
    EXPECT_EQ(summary["frames"], 120);

    std::ifstream in(o.traceFile);
    std::string line;
    bool sawHome = false, sawSummary = false;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line);
        sawHome |= j["type"] == "state" && j["state"] == "Home";
        sawSummary |= j["type"] == "summary";
    }
    EXPECT_TRUE(sawHome);
    EXPECT_TRUE(sawSummary);
}
