// `ridgeline ghost show FILE` prints a ghost cache file as JSON; `ridgeline ghost check [DIR]`
// lists which ghost cache files of a data folder load, and why the others do not.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace app {

// Exit code: 0 all good, 1 a file that holds no usable ghost, 2 a bad command line.
int RunGhostCommand(const std::vector<std::string>& args, std::FILE* out = stdout, std::FILE* err = stderr);

}  // namespace app
