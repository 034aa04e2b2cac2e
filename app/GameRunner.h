#pragma once
#include "app/CommandLine.h"

namespace app {

/// Runs the game as the command line asks; returns the process exit code.
int RunGame(const Options& options);

}  // namespace app
