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
    /// Destroy every object before exiting, even in a headless run (for leak checks).
    bool fullTeardown = false;
    /// Set by the program itself, never by a flag: a headless run may end the process
    /// right after its summary and saves instead of tearing the scene down.
    bool exitWithoutTeardown = false;
};

/// Parses argv; on a bad flag or value returns none and sets `error` to a message that
/// names the flag.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

/// The --help text.
const char* UsageText();

}  // namespace app
