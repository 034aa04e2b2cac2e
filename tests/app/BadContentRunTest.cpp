/*
 * Runs the game in process against damaged content and against a data directory already in use.
 * The first test copies the content for each case, breaks one file, then compares the exit code,
 * the log and the JSON summary on stdout. The second holds the preferences database open while a
 * run tries to start on the same directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/GameRunner.h"
#include "engine/storage/Preferences.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#ifndef LUMBER_CONTENT_DIR
// Fallback for builds that don't define the path; it is relative, so it depends on the working
// directory.
#define LUMBER_CONTENT_DIR "content"
#endif

namespace {

namespace fs = std::filesystem;

// The shipped content with one file damaged, run headless for a few frames: each gives
// a clear error naming the file and field, and only a level without any map fails.
TEST(BadContentRun, DamagedShippedContentIsReportedAndTheRestPlays) {
    // 1e39 is valid JSON but exceeds the largest float, about 3.4e38, so that case reaches the
    // range check and not the syntax error of a cut-off file.
    struct Case {
        const char* file;
        const char* from;  // replaced by `to`; empty `from` truncates the file to `to`
        const char* to;
        int level;
        int exitCode;
        const char* expected;
    } cases[] = {
        {"Arena/Plank.json", R"("_team": "Red")", R"("_team": 4)", 1, 1,
         "Arena/Plank.json: $.components[0]._team: unknown value 4"},
        {"Maps/Map0.json", "", "", 1, 0, "Maps/Map0 is missing"},
        {"Maps/Map1.json", "", R"({"name": "Map1", "comp)", 2, 0, "Maps/Map1.json: "},
        {"Maps/Map2.json", "\"position\": [\n    0,", "\"position\": [\n    1e39,", 3, 0,
         "Maps/Map2.json: $.children[0].position[0]: number 1e+39 out of range"},
    };
    for (const auto& c : cases) {
        // A fresh directory for each case keeps one case's damage and saved data out of the next.
        enginetest::TempDir dir;
        fs::path content = dir.path() / "content";
        fs::copy(LUMBER_CONTENT_DIR, content, fs::copy_options::recursive);
        fs::path target = content / c.file;
        std::string text = enginetest::ReadFileBytes(target);
        if (std::string(c.from).empty()) {
            if (std::string(c.to).empty())
                fs::remove(target);
            else
                std::ofstream(target, std::ios::binary) << c.to;
        } else {
            auto at = text.find(c.from);
            // Without this stop, edited content would leave the file undamaged and the case would
            // test nothing.
            ASSERT_NE(at, std::string::npos) << c.file << " no longer holds " << c.from;
            text.replace(at, std::string(c.from).size(), c.to);
            std::ofstream(target, std::ios::binary) << text;
        }
        enginetest::LogCapture log;
        app::Options o;
        o.headless = true;
        o.frames = 5;
        o.level = c.level;
        o.contentDir = content.string();
        o.dataDir = (dir.path() / "data").string();
        testing::internal::CaptureStdout();
        int rc = app::RunGame(o);
        // The false argument turns parse exceptions off. Output that isn't a single JSON text
        // gives a discarded value, which the is_object check then rejects.
        auto summary = nlohmann::json::parse(testing::internal::GetCapturedStdout(), nullptr, false);
        EXPECT_EQ(rc, c.exitCode) << c.file;
        EXPECT_TRUE(log.Contains(c.expected)) << c.file << ": no \"" << c.expected << "\"";
        ASSERT_TRUE(summary.is_object()) << c.file << ": stdout holds only the summary";
        EXPECT_EQ(summary["state"], c.exitCode ? "Error" : "Home") << c.file;
    }
}

TEST(BadContentRun, SecondInstanceOnOneDataDirectoryIsRefused) {
    enginetest::TempDir dir;
    // Has to stay open until RunGame returns, since this is what makes the directory count as in
    // use.
    engine::Preferences first(dir.path() / "data" / "preferences.db");
    enginetest::LogCapture log;
    app::Options o;
    o.headless = true;
    o.frames = 2;
    o.dataDir = (dir.path() / "data").string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::RunGame(o), 3);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("is in use by another running instance"), std::string::npos) << err;
}

}  // namespace
