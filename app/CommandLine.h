#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// Options of the lumberlane command line.
struct Options {
    bool headless = false;
    bool headlessGiven = false;
    long frames = 0;           // 0: no limit
    double maxSeconds = 0;     // game seconds, 0: no limit
    std::uint64_t seed = 1;
    bool seedGiven = false;
    int level = 0;             // 0: the saved level
    float fps = 60;
    std::string dataDir;
    std::string contentDir;
    std::string traceFile;
    std::string scriptFile;
    std::string screenshotFile;
    bool autopilot = false;
    /// Report no network (the no-internet overlay shows).
    bool offline = false;
    bool help = false;
};

/// Parses argv; on a bad flag or value returns none and sets `error` to a message that
/// names the flag.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

/// The --help text.
const char* UsageText();

}  // namespace app
