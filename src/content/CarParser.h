// Reads a car file into CarData and checks it (a convex outline the physics accepts, masses,
// wheels, suspension, art, behaviours); faults are reported with the file and the field, and a
// car with faults is not returned.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "content/CarData.h"

namespace content {

// The values every car file is read over (content/cars/defaults.json).
struct CarDefaults {
    nlohmann::json values = nlohmann::json::object();
    std::string file;
};

class CarParser {
public:
    static constexpr size_t kMaxOutlinePoints = 8;  // the physics' polygon limit
    static constexpr const char* kDefaultsFile = "defaults.json";

    // Reads the car over the defaults file beside it, when there is one.
    static std::optional<CarData> Read(const std::string& path, std::vector<std::string>& errors, int expectedModel = 0);
    // The defaults beside a car file: none when the folder has no defaults file, null (and the
    // faults noted) when it cannot be read.
    static std::optional<CarDefaults> ReadDefaults(const std::string& carPath, std::vector<std::string>& errors, bool& ok);
    static std::optional<CarData> Parse(const std::string& text, const std::string& file,
                                        std::vector<std::string>& errors, int expectedModel = 0,
                                        const CarDefaults* defaults = nullptr);
};

}  // namespace content
