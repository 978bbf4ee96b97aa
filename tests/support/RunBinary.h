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

// Any program (argv[0] is its path), with extra environment variables (NAME=value) on top of
// this process's environment.
RunResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

}  // namespace testsupport
