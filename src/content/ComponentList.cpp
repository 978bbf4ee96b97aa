/*
 * Takes behaviours from JSON to components in two steps. Parse turns a list into ComponentEntry
 * values whose fields stay raw JSON; Attach later looks up the type in the registry and has the
 * fields applied to the object. In between, an entry's path and origins keep its place in the
 * file, so that late faults can still be located.
 */
#include "content/ComponentList.h"

#include <algorithm>

#include "engine/core/ComponentFields.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace content {

std::vector<ComponentEntry> ComponentList::Parse(FieldReader& r, const nlohmann::json& parent, std::string_view parentPath,
                                                std::string_view key) {
    std::vector<ComponentEntry> out;
    const nlohmann::json* list = r.Array(parent, parentPath, key, true);
    // A missing list is no fault and gives an empty result.
    if (!list) return out;
    std::string listPath = FieldReader::Join(parentPath, key);
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& e = (*list)[i];
        ComponentEntry entry;
        entry.path = FieldReader::Index(listPath, i);
        entry.origins = r.origins();
        if (!e.is_object()) {
            // A bad entry is skipped, so that those after it are still checked.
            r.Error(entry.path, "not an object");
            continue;
        }
        entry.type = r.String(e, entry.path, "type");
        if (entry.type.empty()) continue;
        // Without this key the entry keeps its empty object, to which CarLoader can add defaults.
        if (const nlohmann::json* f = r.Object(e, entry.path, "fields", true)) entry.fields = *f;
        out.push_back(std::move(entry));
    }
    return out;
}

void ComponentList::Attach(engine::GameObject& object, const ComponentEntry& entry, const std::string& file,
                           BuildReport& report) {
    auto& registry = engine::ComponentRegistry::Instance();
    // A fresh reader for each entry, so the errors copied at the end are this entry's own.
    FieldReader reader(file, entry.origins);
    if (!registry.Has(entry.type)) {
        const std::string at = reader.Where(entry.path);
        std::string line = at + ": behaviour type '" + entry.type + "' is not registered";
        auto& list = report.requireKnownBehaviours ? report.errors : report.warnings;
        // One line per type and file is enough (a level has hundreds of coins).
        const std::string from = at.substr(0, at.find(": "));
        // A line counts as a repeat when it starts with the same file and holds the type in
        // quotes; the quotes keep 'Coin' from matching 'CoinBig'.
        bool seen = std::any_of(list.begin(), list.end(), [&](const std::string& s) {
            return s.rfind(from + ": ", 0) == 0 && s.find("'" + entry.type + "'") != std::string::npos;
        });
        if (!seen) list.push_back(line);
        return;
    }
    engine::ComponentFields fields(reader, FieldReader::Join(entry.path, "fields"), object, entry.fields);
    registry.Apply(entry.type, object, fields);
    report.errors.insert(report.errors.end(), reader.errors().begin(), reader.errors().end());
}

void ComponentList::Attach(engine::GameObject& object, const std::vector<ComponentEntry>& entries, const std::string& file,
                           BuildReport& report) {
    // Entries are attached in file order, and a rejected one does not stop the rest.
    for (const ComponentEntry& s : entries) Attach(object, s, file, report);
}

}  // namespace content
