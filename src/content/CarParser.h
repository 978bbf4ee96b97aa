// Reads a car file into CarData and checks it (a convex outline the physics accepts, masses,
// wheels, suspension, art, behaviours); faults are reported with the file and the field, and a
// car with faults is not returned.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/CarData.h"

namespace content {

class CarParser {
public:
    static constexpr size_t kMaxOutlinePoints = 8;  // the physics' polygon limit

    static std::optional<CarData> Read(const std::string& path, std::vector<std::string>& errors, int expectedModel = 0);
    static std::optional<CarData> Parse(const std::string& text, const std::string& file,
                                        std::vector<std::string>& errors, int expectedModel = 0);
};

}  // namespace content
