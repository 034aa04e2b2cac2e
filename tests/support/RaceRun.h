#pragma once
// One whole headless autopilot race through the real program, in a data directory of its
// own, as the race-level tests need it: the exit code, the summary line and, when asked
// for, the trace.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameRunner.h"
#include "support/TempDir.h"

namespace enginetest {

struct RaceRun {
    int exitCode = -1;
    nlohmann::json summary;
    std::vector<nlohmann::json> trace;  // empty unless asked for
};

inline RaceRun RunAutopilotRace(int level, std::uint64_t seed, bool withTrace = false) {
    TempDir dir;
    app::Options o;
    o.headless = true;
    o.autopilot = true;
    o.level = level;
    o.seed = seed;
    o.maxSeconds = 300;
    o.dataDir = (dir.path() / "data").string();
    if (withTrace) o.traceFile = (dir.path() / "t.jsonl").string();
    RaceRun run;
    testing::internal::CaptureStdout();
    run.exitCode = app::RunGame(o);
    run.summary = nlohmann::json::parse(testing::internal::GetCapturedStdout(), nullptr, false);
    if (withTrace) {
        std::ifstream in(o.traceFile);
        for (std::string line; std::getline(in, line);) run.trace.push_back(nlohmann::json::parse(line));
    }
    return run;
}

}  // namespace enginetest
