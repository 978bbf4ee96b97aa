// Behaviours listed by type name with their fields ([{"type": "Coin", "fields": {...}}]): reading
// the list and attaching it through the component registry, which the game fills with its
// factories. Object references inside fields are child paths relative to the object.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "content/BuildReport.h"
#include "content/ComponentEntry.h"
#include "content/FieldReader.h"

namespace engine {
class GameObject;
}

namespace content {

class ComponentList {
public:
    static std::vector<ComponentEntry> Parse(FieldReader& r, const nlohmann::json& parent, std::string_view parentPath,
                                            std::string_view key);
    // An unknown type is a warning (an error with report.requireKnownBehaviours); a factory that
    // rejects its fields is an error.
    static void Attach(engine::GameObject& object, const std::vector<ComponentEntry>& entries, const std::string& file,
                       BuildReport& report);
    static void Attach(engine::GameObject& object, const ComponentEntry& entry, const std::string& file,
                       BuildReport& report);
};

}  // namespace content
