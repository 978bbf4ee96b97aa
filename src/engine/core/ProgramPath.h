// Where the running program lives, for files installed beside it (share/<name> next to bin/).
#pragma once

#include <filesystem>

namespace engine {

class ProgramPath {
public:
    // The folder of the running executable; empty when the system cannot say.
    static std::filesystem::path Directory();
    // <prefix>/share/<name> for a program installed as <prefix>/bin/<program>.
    static std::filesystem::path InstalledDataDir(const std::string& name);
};

}  // namespace engine
