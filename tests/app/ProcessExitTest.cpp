#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/storage/Preferences.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct ProcessRun {
    int exitCode = -1;
    std::string out;  // standard output alone
};

ProcessRun RunLumberlane(const std::string& args) {
    ProcessRun r;
    std::string command = "'" + (fs::path(LUMBER_BINARY_DIR) / "lumberlane").string() + "' " + args + " 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The shipped program ends a headless run without tearing the scene down: what it saved
// must be on disk and its summary and trace complete, exactly as after a full teardown.
TEST(ProcessExit, AHeadlessRunEndsWithItsDataSavedAndItsOutputFlushed) {
    enginetest::TempDir dir;
    const std::string common = "--headless --autopilot --level 2 --seed 4 --max-seconds 2 --data-dir '" +
                               (dir.path() / "data").string() + "' --trace ";
    ProcessRun quick1 = RunLumberlane(common + "'" + (dir.path() / "q1.jsonl").string() + "'");
    ProcessRun quick2 = RunLumberlane(common + "'" + (dir.path() / "q2.jsonl").string() + "'");
    ProcessRun full = RunLumberlane(common + "'" + (dir.path() / "full.jsonl").string() + "' --full-teardown");
    for (const ProcessRun* r : {&quick1, &quick2, &full}) ASSERT_EQ(r->exitCode, 0) << r->out;
    EXPECT_EQ(quick2.out, full.out);
    EXPECT_NE(full.out.find("\"frames\":120"), std::string::npos) << full.out;
    std::vector<std::string> q = Lines(dir.path() / "q2.jsonl"), f = Lines(dir.path() / "full.jsonl");
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(q.size(), f.size());
    EXPECT_NE(q.back().find("\"type\":\"summary\""), std::string::npos) << q.back();
    // Every run counted its launch and its game, the quick ones included.
    engine::Preferences prefs(dir.path() / "data" / "preferences.db");
    EXPECT_EQ(prefs.GetInt("BV_PLAYER_LAUNCH_COUNT1"), 3);
    EXPECT_EQ(prefs.GetInt("BV_PLAYER_GAME_COUNT1"), 3);
}

}  // namespace
