/*
 * Loads a file's bytes and parses them into a JSON object. On failure both steps add one line to
 * errors, starting with the file's name, and return nullopt.
 */
#include "content/ContentFile.h"

#include <fstream>
#include <sstream>

namespace content {

std::optional<std::string> ContentFile::ReadText(const std::string& path, std::vector<std::string>& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path + ": cannot be read");
        return std::nullopt;
    }
    std::ostringstream s;
    // An empty file gives an empty string here and is then refused by ParseJson as a parse error.
    s << in.rdbuf();
    return s.str();
}

std::optional<nlohmann::json> ContentFile::ParseJson(const std::string& text, const std::string& file,
                                                     std::vector<std::string>& errors) {
    try {
        auto j = nlohmann::json::parse(text);
        if (!j.is_object()) {
            errors.push_back(file + ": not a JSON object");
            return std::nullopt;
        }
        return j;
    } catch (const nlohmann::json::parse_error& e) {
        // The library's text already says where: "parse error at line 3, column 7: ...".
        std::string what = e.what();
        auto at = what.find("at line");
        errors.push_back(file + ": bad JSON " + (at == std::string::npos ? what : what.substr(at)));
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double ("1e999") and the like.
        errors.push_back(file + ": bad JSON: " + e.what());
        return std::nullopt;
    }
}

}  // namespace content
