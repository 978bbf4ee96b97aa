/*
 * Reads one component's JSON fields into its members and collects faults in the shared
 * FieldReader. Each typed read goes through Take, which records the name, and Finish then reports
 * the names left unrecorded.
 */
#include "engine/core/ComponentFields.h"

namespace engine {

ComponentFields::ComponentFields(FieldReader& reader, std::string path, GameObject& object, const json& fields)
    : reader_(reader), path_(std::move(path)), object_(object), fields_(fields), errorsBefore_(reader.errors().size()) {
    // errorsBefore_ was counted before this check, so a value that is neither null nor an object
    // makes ok() false.
    if (!fields_.is_null() && !fields_.is_object()) reader_.Error(path_, "not an object");
}

const nlohmann::json* ComponentFields::Take(const char* name) {
    if (!fields_.is_object()) return nullptr;
    auto it = fields_.find(name);
    if (it == fields_.end()) return nullptr;
    // Marked on lookup, whatever the value's type, so a field with a bad value is not reported as
    // unknown as well. The pointer returned refers into fields_, which must outlive it.
    used_.insert(name);
    return &*it;
}

bool ComponentFields::Has(const char* name) const { return fields_.is_object() && fields_.contains(name); }

void ComponentFields::Fail(const char* name, const std::string& what) {
    // An empty name puts the fault on the component's own path, as ComponentRegistry does for
    // unknown types.
    reader_.Error(*name ? FieldReader::Join(path_, name) : path_, what);
}

void ComponentFields::Bool(const char* name, bool& out) {
    if (Take(name)) out = reader_.Bool(fields_, path_, name, out);
}

void ComponentFields::String(const char* name, std::string& out) {
    if (Take(name)) out = reader_.String(fields_, path_, name, out);
}

void ComponentFields::Colour(const char* name, Color& out) {
    if (Take(name)) out = reader_.Colour(fields_, path_, name, out);
}

void ComponentFields::Point(const char* name, Vec2& out) {
    if (Take(name)) out = reader_.Point(fields_, path_, name, out);
}

void ComponentFields::Finish() {
    if (!fields_.is_object()) return;
    for (auto it = fields_.begin(); it != fields_.end(); ++it)
        if (!used_.count(it.key())) reader_.Error(FieldReader::Join(path_, it.key()), "unknown field");
}

GameObject* ComponentFields::FindChild(const std::string& path, const json& v) {
    if (!v.is_string()) {
        reader_.Error(path, "not a child path");
        return nullptr;
    }
    GameObject* child = object_.Find(v.get<std::string>());
    if (!child) reader_.Error(path, "no child '" + v.get<std::string>() + "'");
    return child;
}

}  // namespace engine
