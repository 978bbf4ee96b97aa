/*
 * Merges two JSON trees by recursion and records, for each path of the result, the file and path
 * its value came from. MergeValue chooses the way: two objects go to MergeObject, two lists with a
 * common key to MergeList, and otherwise the overriding value is taken whole. Both of those call
 * MergeValue again for values found on both sides. The origins are filled in step with the output,
 * so whatever is placed in the result must be noted at the path it ends up at.
 */
#include "content/ContentOverlay.h"

#include <map>
#include <vector>

namespace content {

namespace {

using nlohmann::json;
using engine::FieldReader;

// A view for the length of one call: value and file are references, so what they refer to must
// outlive it. The path is a copy because it is usually joined on the spot.
struct Side {
    const json& value;
    const std::string& file;
    std::string path;
};

// Notes where every value under `v` came from.
void Note(const json& v, const std::string& file, const std::string& from, const std::string& to,
          engine::FieldOrigins& origins) {
    origins[to] = {file, from};
    if (v.is_object())
        for (auto it = v.begin(); it != v.end(); ++it)
            Note(it.value(), file, FieldReader::Join(from, it.key()), FieldReader::Join(to, it.key()), origins);
    else if (v.is_array())
        for (size_t i = 0; i < v.size(); ++i)
            Note(v[i], file, FieldReader::Index(from, i), FieldReader::Index(to, i), origins);
}

// "type" or "name" when every entry is an object with that text field; empty otherwise.
std::string KeyOf(const json& list) {
    // The order matters: a list whose entries have both fields is keyed by "type". An empty list
    // starts as false and so has no key.
    for (const char* key : {"type", "name"}) {
        bool all = !list.empty();
        for (const json& e : list) all = all && e.is_object() && e.contains(key) && e[key].is_string();
        if (all) return key;
    }
    return {};
}

json MergeValue(const Side& base, const Side& over, const std::string& to, engine::FieldOrigins& origins);

json MergeObject(const Side& base, const Side& over, const std::string& to, engine::FieldOrigins& origins) {
    origins[to] = {over.file, over.path};
    json out = json::object();
    // A null in the overriding object counts as a value: it replaces the default and does not
    // remove the key.
    for (auto it = base.value.begin(); it != base.value.end(); ++it) {
        const std::string at = FieldReader::Join(to, it.key());
        Side b{it.value(), base.file, FieldReader::Join(base.path, it.key())};
        auto o = over.value.find(it.key());
        if (o == over.value.end()) {
            Note(b.value, b.file, b.path, at, origins);
            out[it.key()] = b.value;
        } else {
            out[it.key()] = MergeValue(b, {*o, over.file, FieldReader::Join(over.path, it.key())}, at, origins);
        }
    }
    for (auto it = over.value.begin(); it != over.value.end(); ++it) {
        // Keys on both sides were merged above; handling them again would overwrite the merged
        // value with the bare override.
        if (base.value.contains(it.key())) continue;
        const std::string at = FieldReader::Join(to, it.key());
        Note(it.value(), over.file, FieldReader::Join(over.path, it.key()), at, origins);
        out[it.key()] = it.value();
    }
    return out;
}

json MergeList(const Side& base, const Side& over, const std::string& key, const std::string& to,
               engine::FieldOrigins& origins) {
    origins[to] = {over.file, over.path};
    // The n-th entry of a key in the file goes with the n-th of that key in the defaults.
    std::map<std::string, std::vector<size_t>> overByKey;
    // Types A, B, A give A the indices 0 and 2, and B the index 1.
    for (size_t i = 0; i < over.value.size(); ++i) overByKey[over.value[i][key].get<std::string>()].push_back(i);
    std::map<std::string, size_t> seen;
    std::vector<bool> used(over.value.size(), false);
    json out = json::array();
    auto add = [&](const json& v, const std::string& file, const std::string& from) {
        // The size is read before the push, so it is the index this entry is about to get.
        Note(v, file, from, FieldReader::Index(to, out.size()), origins);
        out.push_back(v);
    };
    for (size_t i = 0; i < base.value.size(); ++i) {
        const json& b = base.value[i];
        const std::string k = b[key].get<std::string>();
        // Counts the earlier defaults with this key. With defaults A, A, B and a file of A, C, the
        // first A is merged, the second A and B are kept, and C is added, which makes four
        // entries.
        const size_t n = seen[k]++;
        const auto& matches = overByKey[k];
        const std::string from = FieldReader::Index(base.path, i);
        if (n >= matches.size()) {
            add(b, base.file, from);
            continue;
        }
        const size_t j = matches[n];
        used[j] = true;
        const std::string at = FieldReader::Index(to, out.size());
        out.push_back(MergeValue({b, base.file, from}, {over.value[j], over.file, FieldReader::Index(over.path, j)}, at,
                                 origins));
    }
    // What is left are new keys and surplus repeats of a known key, added in the file's order.
    for (size_t j = 0; j < over.value.size(); ++j)
        if (!used[j]) add(over.value[j], over.file, FieldReader::Index(over.path, j));
    return out;
}

json MergeValue(const Side& base, const Side& over, const std::string& to, engine::FieldOrigins& origins) {
    if (base.value.is_object() && over.value.is_object()) return MergeObject(base, over, to, origins);
    if (base.value.is_array() && over.value.is_array()) {
        const std::string key = KeyOf(base.value);
        // An empty list in the file has no key of its own but is still merged, so it keeps the
        // default entries and does not clear them.
        if (!key.empty() && (over.value.empty() || KeyOf(over.value) == key))
            return MergeList(base, over, key, to, origins);
    }
    Note(over.value, over.file, over.path, to, origins);
    return over.value;
}

}  // namespace

// The origins are added to, not cleared first, so entries already there for other paths remain.
json ContentOverlay::Merge(const json& defaults, const std::string& defaultsFile, const json& file,
                           const std::string& fileName, engine::FieldOrigins& origins) {
    return MergeValue({defaults, defaultsFile, ""}, {file, fileName, ""}, "", origins);
}

}  // namespace content
