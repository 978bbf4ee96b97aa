// Shared helpers of the content tests: the shipped content folder, and scratch copies of it
// that a test may break on purpose.
#pragma once

#include <stdlib.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace contenttest {

inline std::string ShippedRoot() { return std::string(RIDGELINE_SOURCE_DIR) + "/content"; }

inline nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

// A content folder of its own in the temporary folder (the name, then a part unique to this
// object, so two test runs at once never share one), with copies of the shipped files;
// removed with the object.
class ScratchContent {
public:
    explicit ScratchContent(const std::string& name) {
        std::string pattern = (std::filesystem::temp_directory_path() / ("ridgeline-content-" + name + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        root_ = pattern;
        std::filesystem::copy(ShippedRoot(), root_, std::filesystem::copy_options::recursive);
    }
    ~ScratchContent() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    ScratchContent(const ScratchContent&) = delete;
    ScratchContent& operator=(const ScratchContent&) = delete;
    std::string root() const { return root_.string(); }
    std::string level(int n) const { return root() + "/levels/Level" + std::to_string(n) + ".json"; }
    std::string car(int n) const { return root() + "/cars/Car" + std::to_string(n) + ".json"; }
    void Write(const std::string& path, const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
    void Write(const std::string& path, const nlohmann::json& j) const { Write(path, j.dump(1)); }

private:
    std::filesystem::path root_;
};

}  // namespace contenttest
