// Reading a content file from disk into a string and parsing JSON, with the failure told as a
// content error line ("<file>: cannot be read", "<file>: line 3, column 7: ...").
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace content {

class ContentFile {
public:
    static std::optional<std::string> ReadText(const std::string& path, std::vector<std::string>& errors);
    static std::optional<nlohmann::json> ParseJson(const std::string& text, const std::string& file,
                                                   std::vector<std::string>& errors);
};

}  // namespace content
