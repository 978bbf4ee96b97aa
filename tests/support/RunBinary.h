// Runs the game binary as a player or CI would and collects its exit code and output.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct RunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Arguments are passed as they are (no shell); SDL runs with its dummy drivers.
RunResult RunGame(const std::vector<std::string>& args);

}  // namespace testsupport
