// A temporary folder of its own for a simulation's saves, removed with everything in it when
// the object goes.
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace app {

struct ScratchFolder {
    std::filesystem::path path;
    explicit ScratchFolder(const std::string& prefix, unsigned seed) {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() /
               (prefix + "-" + std::to_string(seed) + "-" + std::to_string(rd()));
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

}  // namespace app
