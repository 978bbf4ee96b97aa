// Writes JSON for hand-editable content files: objects indented one key per line, but arrays of
// numbers (points, colours) kept on one line so a terrain of thousands of points stays readable.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace levelgen {

class CompactJson {
public:
    static std::string Dump(const nlohmann::ordered_json& value);

private:
    static void Write(const nlohmann::ordered_json& value, int indent, std::string& out);
    static bool IsFlat(const nlohmann::ordered_json& value);
};

}  // namespace levelgen
