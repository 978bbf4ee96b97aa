/*
 * Locates the running program through /proc/self/exe, with empty paths when that link cannot be
 * read.
 */
#include "engine/core/ProgramPath.h"

#include <string>

namespace engine {

std::filesystem::path ProgramPath::Directory() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return exe.parent_path();
}

std::filesystem::path ProgramPath::InstalledDataDir(const std::string& name) {
    std::filesystem::path dir = Directory();
    if (dir.empty()) return {};
    // A program at /usr/bin/game with the name "game" gives /usr/share/game.
    return dir.parent_path() / "share" / name;
}

}  // namespace engine
