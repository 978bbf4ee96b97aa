// Reads typed fields out of a parsed content file and notes every problem as
// "<file>: <field path>: <what is wrong>", falling back to a default so that reading goes on
// and one pass reports all the faults of a file. The level and car parsers read with it, and
// so do the behaviours attached by name (ComponentFields), so every fault of a file is
// reported in one format. Without a file name the lines start with the field path.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"

namespace engine {

// Where a value of a document merged from several files was written: the file and the path
// there, by the value's path in the merged document (content/ContentOverlay.h).
struct FieldOrigin {
    std::string file;
    std::string path;
};
using FieldOrigins = std::map<std::string, FieldOrigin, std::less<>>;

class FieldReader {
public:
    // origins: for a merged document, where its values were written; faults are reported there.
    explicit FieldReader(std::string file, std::shared_ptr<const FieldOrigins> origins = nullptr)
        : file_(std::move(file)), origins_(std::move(origins)) {}

    const std::string& file() const { return file_; }
    const std::shared_ptr<const FieldOrigins>& origins() const { return origins_; }
    // "<file>: <path>" where the value at this path was written.
    std::string Where(std::string_view path) const;
    void Error(std::string_view path, std::string_view message);
    const std::vector<std::string>& errors() const { return errors_; }
    bool ok() const { return errors_.empty(); }

    // "parent.key" or "key" at the top level.
    static std::string Join(std::string_view parent, std::string_view key);
    static std::string Index(std::string_view parent, size_t i);

    // A required field (no fallback) that is missing is an error; a present field of the wrong
    // type or out of range is always one.
    double Number(const nlohmann::json& obj, std::string_view parent, std::string_view key,
                  std::optional<double> fallback = std::nullopt, double min = -1e9, double max = 1e9);
    int Integer(const nlohmann::json& obj, std::string_view parent, std::string_view key,
                std::optional<int> fallback = std::nullopt, int min = -1000000, int max = 1000000);
    std::string String(const nlohmann::json& obj, std::string_view parent, std::string_view key,
                       std::optional<std::string> fallback = std::nullopt);
    bool Bool(const nlohmann::json& obj, std::string_view parent, std::string_view key, bool fallback);
    // "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] with channels from 0 to 1.
    Color Colour(const nlohmann::json& obj, std::string_view parent, std::string_view key,
                 std::optional<Color> fallback = std::nullopt);
    Color ColourValue(const nlohmann::json& value, std::string_view path, Color fallback);
    // [x, y] of finite numbers.
    Vec2 Point(const nlohmann::json& obj, std::string_view parent, std::string_view key,
                       std::optional<Vec2> fallback = std::nullopt);
    Vec2 PointValue(const nlohmann::json& value, std::string_view path);
    // Null when missing (an error unless optional) or not an object/array.
    const nlohmann::json* Object(const nlohmann::json& obj, std::string_view parent, std::string_view key,
                                 bool optional = false);
    const nlohmann::json* Array(const nlohmann::json& obj, std::string_view parent, std::string_view key,
                                bool optional = false);

    static std::optional<Color> ParseColour(std::string_view text);

private:
    const nlohmann::json* Find(const nlohmann::json& obj, std::string_view key) const;

    std::string file_;
    std::shared_ptr<const FieldOrigins> origins_;
    std::vector<std::string> errors_;
};

}  // namespace engine
