/*
 * Pulls values one at a time out of parsed JSON, answering a bad value with an error line and a
 * fallback or null, so that reading can go on. The getters share one path: Find looks the key up,
 * Join names its place, type and range are checked, and Error records what fails. Error asks Where
 * for the location, which for a merged document leads back to the source file. The error list is
 * the only state that changes, so ok() speaks only for the reads made so far.
 */
#include "engine/core/FieldReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace engine {

// The list holds at most 21 lines: twenty errors and a closing note. The 21st call adds the note
// and returns at the second test, as later calls do, so the size of the list is not a count of the
// faults.
void FieldReader::Error(std::string_view path, std::string_view message) {
    // A badly broken file could produce thousands of lines; the first ones tell the story.
    if (errors_.size() == 20) errors_.push_back(file_ + ": further errors not shown");
    if (errors_.size() > 20) return;
    std::string line = path.empty() ? (file_.empty() ? std::string() : file_ + ": ") : Where(path) + ": ";
    errors_.push_back(line + std::string(message));
}

std::string FieldReader::Where(std::string_view path) const {
    std::string file = file_, at(path);
    if (origins_) {
        // The nearest enclosing value whose origin is known: its file, its path there and the rest.
        for (std::string_view prefix = path;;) {
            // Each failed lookup cuts the last ".key" or "[i]" off the prefix. With only "a.b"
            // recorded, at path "c", the path "a.b[2].d" is tried whole, then as "a.b[2]", then as
            // "a.b"; the rest "[2].d" goes behind "c", giving "c[2].d".
            auto it = origins_->find(prefix);
            if (it != origins_->end()) {
                std::string rest(path.substr(prefix.size()));
                // An empty origin path is the top of its file, where a key has no leading dot:
                // ".x" becomes "x", while "[0]" stays as it is.
                if (it->second.path.empty() && !rest.empty() && rest[0] == '.') rest.erase(0, 1);
                file = it->second.file;
                at = it->second.path + rest;
                break;
            }
            const size_t cut = prefix.find_last_of(".[");
            if (cut == std::string_view::npos || cut == 0) break;
            prefix = prefix.substr(0, cut);
        }
    }
    if (file.empty()) return at;
    return at.empty() ? file : file + ": " + at;
}

std::string FieldReader::Join(std::string_view parent, std::string_view key) {
    return parent.empty() ? std::string(key) : std::string(parent) + "." + std::string(key);
}

std::string FieldReader::Index(std::string_view parent, size_t i) {
    return std::string(parent) + "[" + std::to_string(i) + "]";
}

// The pointer aims into the caller's document, so it must not outlive that value. A parent that is
// not an object acts like an empty one: its required fields count as missing.
const nlohmann::json* FieldReader::Find(const nlohmann::json& obj, std::string_view key) const {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(std::string(key));
    return it == obj.end() ? nullptr : &*it;
}

double FieldReader::Number(const nlohmann::json& obj, std::string_view parent, std::string_view key,
                           std::optional<double> fallback, double min, double max) {
    const nlohmann::json* v = Find(obj, key);
    std::string path = Join(parent, key);
    if (!v || v->is_null()) {
        if (!fallback) Error(path, "missing");
        return fallback.value_or(0);
    }
    if (!v->is_number()) {
        Error(path, "not a number");
        return fallback.value_or(0);
    }
    double d = v->get<double>();
    // Must come before the range test, since NaN compares false with both limits and would pass
    // it.
    if (!std::isfinite(d)) {
        Error(path, "not finite");
        return fallback.value_or(0);
    }
    if (d < min || d > max) {
        std::ostringstream s;
        s << d << " outside " << min << " to " << max;
        Error(path, s.str());
        // A given fallback wins over the nearest limit: without one, 12 in a range of 0 to 10
        // gives 10.
        return fallback.value_or(std::clamp(d, min, max));
    }
    return d;
}

int FieldReader::Integer(const nlohmann::json& obj, std::string_view parent, std::string_view key,
                         std::optional<int> fallback, int min, int max) {
    const nlohmann::json* v = Find(obj, key);
    std::string path = Join(parent, key);
    if (!v || v->is_null()) {
        if (!fallback) Error(path, "missing");
        return fallback.value_or(0);
    }
    // A float without a fraction counts as an integer, so 3.0 is read as 3 and 3.5 is refused.
    if (!v->is_number_integer() && !(v->is_number_float() && std::floor(v->get<double>()) == v->get<double>())) {
        Error(path, "not an integer");
        return fallback.value_or(0);
    }
    // The range is tested as a double because converting a number that int cannot hold is
    // undefined behaviour.
    double d = v->get<double>();
    if (d < min || d > max) {
        std::ostringstream s;
        // The default six digits would print 1000001 as 1e+06, the same text as a limit of
        // 1000000.
        s.precision(15);
        s << d << " outside " << min << " to " << max;
        Error(path, s.str());
        return fallback.value_or(min);
    }
    return int(d);
}

std::string FieldReader::String(const nlohmann::json& obj, std::string_view parent, std::string_view key,
                                std::optional<std::string> fallback) {
    const nlohmann::json* v = Find(obj, key);
    std::string path = Join(parent, key);
    if (!v || v->is_null()) {
        if (!fallback) Error(path, "missing");
        return fallback.value_or("");
    }
    if (!v->is_string()) {
        Error(path, "not a string");
        return fallback.value_or("");
    }
    return v->get<std::string>();
}

// The fallback is not optional here, so a missing flag is never an error; 1 or "true" is reported,
// not converted.
bool FieldReader::Bool(const nlohmann::json& obj, std::string_view parent, std::string_view key, bool fallback) {
    const nlohmann::json* v = Find(obj, key);
    if (!v || v->is_null()) return fallback;
    if (!v->is_boolean()) {
        Error(Join(parent, key), "not true or false");
        return fallback;
    }
    return v->get<bool>();
}

std::optional<Color> FieldReader::ParseColour(std::string_view t) {
    if (t.size() != 7 && t.size() != 9) return std::nullopt;
    if (t[0] != '#') return std::nullopt;
    uint32_t v = 0;
    for (size_t i = 1; i < t.size(); ++i) {
        char c = t[i];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return std::nullopt;
        v = v * 16 + uint32_t(d);
    }
    if (t.size() == 7) return Color::Hex(v);
    // The last two digits are the alpha: "#ff000080" gives 0xff0000 for the colour and 128 / 255,
    // about 0.5, for the alpha.
    return Color::Hex(v >> 8, (v & 255) / 255.f);
}

Color FieldReader::Colour(const nlohmann::json& obj, std::string_view parent, std::string_view key,
                          std::optional<Color> fallback) {
    const nlohmann::json* v = Find(obj, key);
    std::string path = Join(parent, key);
    if (!v || v->is_null()) {
        if (!fallback) Error(path, "missing");
        return fallback.value_or(Color::White());
    }
    return ColourValue(*v, path, fallback.value_or(Color::White()));
}

Color FieldReader::ColourValue(const nlohmann::json& v, std::string_view path, Color fallback) {
    std::optional<Color> c;
    if (v.is_string()) c = ParseColour(v.get<std::string>());
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // The fourth channel starts at 1, so a list of three gives an alpha of 1.
        float ch[4] = {1, 1, 1, 1};
        bool good = true;
        for (size_t i = 0; i < v.size(); ++i) {
            // The -1 makes a channel that is not a number fail the range test below, so both
            // faults end in the same error.
            const double d = v[i].is_number() ? v[i].get<double>() : -1;
            good = good && d >= 0 && d <= 1;  // a channel, 0 to 1
            ch[i] = float(d);
        }
        if (good) c = Color(ch[0], ch[1], ch[2], ch[3]);
    }
    if (!c) {
        Error(path, "not a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] from 0 to 1)");
        return fallback;
    }
    return *c;
}

Vec2 FieldReader::PointValue(const nlohmann::json& v, std::string_view path) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        Error(path, "not a point [x, y]");
        return {};
    }
    double x = v[0].get<double>(), y = v[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1e6 || std::abs(y) > 1e6) {
        Error(path, "not finite");
        return {};
    }
    return {float(x), float(y)};
}

Vec2 FieldReader::Point(const nlohmann::json& obj, std::string_view parent, std::string_view key,
                                std::optional<Vec2> fallback) {
    const nlohmann::json* v = Find(obj, key);
    std::string path = Join(parent, key);
    if (!v || v->is_null()) {
        if (!fallback) Error(path, "missing");
        return fallback.value_or(Vec2{});
    }
    return PointValue(*v, path);
}

// Null tells the caller there is nothing to read. The optional flag silences only a missing or
// null value; a wrong type is reported either way.
const nlohmann::json* FieldReader::Object(const nlohmann::json& obj, std::string_view parent, std::string_view key,
                                          bool optional) {
    const nlohmann::json* v = Find(obj, key);
    if (!v || v->is_null()) {
        if (!optional) Error(Join(parent, key), "missing");
        return nullptr;
    }
    if (!v->is_object()) {
        Error(Join(parent, key), "not an object");
        return nullptr;
    }
    return v;
}

const nlohmann::json* FieldReader::Array(const nlohmann::json& obj, std::string_view parent, std::string_view key,
                                         bool optional) {
    const nlohmann::json* v = Find(obj, key);
    if (!v || v->is_null()) {
        if (!optional) Error(Join(parent, key), "missing");
        return nullptr;
    }
    if (!v->is_array()) {
        Error(Join(parent, key), "not a list");
        return nullptr;
    }
    return v;
}

}  // namespace engine
