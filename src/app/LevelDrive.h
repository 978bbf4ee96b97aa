// The content check drive: loads a level straight away, puts a car on its start line and
// drives the car's wheel motor at full forward speed with the real physics until it crosses
// the finish or 300 game seconds pass, then reports where it ended (and takes a screenshot).
// `--demo` runs it with the autopilot-free full throttle as a quick headless showcase.
#pragma once

#include "app/CommandLine.h"

namespace app {

class GameHost;

int RunLevelDrive(GameHost& host, const Options& options);

}  // namespace app
