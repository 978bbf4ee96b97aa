// Runs the game for a parsed command line: in a window on the real clock, or headless on the
// manual clock (scripted play, demo, content checks). Returns the process exit code.
#pragma once

#include "app/CommandLine.h"

namespace app {

int Run(const Options& options);

}  // namespace app
