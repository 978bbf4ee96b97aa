// Shared helpers of the content tests: the shipped content folder, and scratch copies of it
// that a test may break on purpose.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace contenttest {

inline std::string ShippedRoot() { return std::string(RIDGELINE_SOURCE_DIR) + "/content"; }

inline nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

// A content folder in /tmp with copies of the shipped files; removed with the object.
class ScratchContent {
public:
    explicit ScratchContent(const std::string& name) {
        root_ = std::filesystem::temp_directory_path() / ("ridgeline-content-" + name);
        std::filesystem::remove_all(root_);
        std::filesystem::copy(ShippedRoot(), root_, std::filesystem::copy_options::recursive);
    }
    ~ScratchContent() { std::filesystem::remove_all(root_); }
    std::string root() const { return root_.string(); }
    std::string level(int n) const { return root() + "/levels/Level" + std::to_string(n) + ".json"; }
    std::string car(int n) const { return root() + "/cars/Car" + std::to_string(n) + ".json"; }
    void Write(const std::string& path, const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
    void Write(const std::string& path, const nlohmann::json& j) const { Write(path, j.dump(1)); }

private:
    std::filesystem::path root_;
};

}  // namespace contenttest
