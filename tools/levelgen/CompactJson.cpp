/*
 * Turns a JSON value into indented text in which small, simple values stay on one line. Write asks
 * IsFlat about each value it meets: flat ones are written in place, others are opened over several
 * lines and their members passed back to Write two spaces deeper. Member order is kept, since the
 * values are ordered_json.
 */
#include "CompactJson.h"

namespace levelgen {

std::string CompactJson::Dump(const nlohmann::ordered_json& value) {
    std::string out;
    Write(value, 0, out);
    out += '\n';
    return out;
}

// Flat: a scalar, or an array of scalars, or a small object of scalars (one coin, one ramp).
bool CompactJson::IsFlat(const nlohmann::ordered_json& value) {
    if (value.is_primitive()) return true;
    if (value.is_array()) {
        for (auto& e : value)
            if (!e.is_primitive()) return false;
        return true;
    }
    if (value.is_object()) {
        if (value.size() > 8) return false;
        // Short arrays are allowed inside a flat object: a member of four numbers keeps it on one
        // line, one of five spreads it out.
        for (auto& [k, e] : value.items())
            if (!e.is_primitive() && !(e.is_array() && IsFlat(e) && e.size() <= 4)) return false;
        return true;
    }
    return false;
}

void CompactJson::Write(const nlohmann::ordered_json& value, int indent, std::string& out) {
    const std::string pad(indent + 2, ' ');
    // The outermost object is spread out even when it is flat, so a file has one key per line.
    if (IsFlat(value) && !(value.is_object() && indent == 0)) {
        if (value.is_object()) {
            // Same as dump() but with a space after separators, for readability.
            out += '{';
            bool first = true;
            for (auto& [k, e] : value.items()) {
                if (!first) out += ", ";
                first = false;
                // Dumping the key as a JSON string adds the quotes and escapes.
                out += nlohmann::ordered_json(k).dump() + ": ";
                Write(e, indent, out);
            }
            out += '}';
        } else if (value.is_array()) {
            out += '[';
            for (size_t i = 0; i < value.size(); ++i) {
                if (i) out += ", ";
                out += value[i].dump();
            }
            out += ']';
        } else {
            out += value.dump();
        }
        return;
    }
    if (value.is_array()) {
        if (value.empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        for (size_t i = 0; i < value.size(); ++i) {
            out += pad;
            // A list of points is not flat, but each point is, so every point gets its own line.
            Write(value[i], indent + 2, out);
            out += i + 1 < value.size() ? ",\n" : "\n";
        }
        out += std::string(indent, ' ') + "]";
        return;
    }
    out += "{\n";
    size_t i = 0;
    for (auto& [k, e] : value.items()) {
        out += pad + nlohmann::ordered_json(k).dump() + ": ";
        Write(e, indent + 2, out);
        out += ++i < value.size() ? ",\n" : "\n";
    }
    out += std::string(indent, ' ') + "}";
}

}  // namespace levelgen
