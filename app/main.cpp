/*
 * Turns argv into options and the outcome into an exit code: 2 for bad usage, 0 after --help,
 * otherwise what RunGame returns.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameRunner.h"
#include "engine/platform/LargePageHeap.h"

namespace {
// Under a leak checker every object must be destroyed before the process ends.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
// The test is nested because a preprocessor without __has_feature could not parse the call, even
// behind a defined() check.
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif
#else
constexpr bool kLeakChecked = false;
#endif
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::ParseCommandLine(args, error);
    if (!options) {
        std::fprintf(stderr, "lumberlane: %s\n%s", error.c_str(), app::UsageText());
        return 2;
    }
    if (options->help) {
        std::fputs(app::UsageText(), stdout);
        return 0;
    }
    // RunGame acts on this only when the run is also headless.
    options->exitWithoutTeardown = !kLeakChecked && !options->fullTeardown;
    if (!kLeakChecked) engine::UseLargePagesForHeap();
    return app::RunGame(*options);
}
