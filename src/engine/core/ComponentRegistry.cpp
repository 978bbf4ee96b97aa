/*
 * Maps type names to factories that read fields and attach a component. Apply reports through the
 * caller's ComponentFields, while Create wraps it with a temporary reader and returns the faults
 * as text.
 */
#include "engine/core/ComponentRegistry.h"

#include <exception>

#include "engine/core/ComponentFields.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;  // filled once at start-up, read-only afterwards
    return registry;
}

// Registering a name again replaces its earlier factory.
void ComponentRegistry::Register(std::string typeName, Factory factory) { factories_[std::move(typeName)] = std::move(factory); }

bool ComponentRegistry::Has(std::string_view typeName) const { return factories_.find(typeName) != factories_.end(); }

bool ComponentRegistry::Apply(std::string_view typeName, GameObject& object, ComponentFields& fields) const {
    auto it = factories_.find(typeName);
    if (it == factories_.end()) {
        fields.Fail("", "unknown component type '" + std::string(typeName) + "'");
        return false;
    }
    try {
        it->second(object, fields);
    } catch (const std::exception& e) {
        // An exception becomes a noted fault, so ok() below returns false and the caller needs no
        // handler of its own.
        fields.Fail("", std::string(typeName) + ": " + e.what());
    }
    return fields.ok();
}

std::string ComponentRegistry::Create(std::string_view typeName, GameObject& object, const nlohmann::json& fields) const {
    FieldReader reader("");
    ComponentFields f(reader, "", object, fields);
    if (Apply(typeName, object, f)) return {};
    std::string out;
    // The newline goes before every fault but the first, so the text has no trailing one.
    for (const std::string& e : reader.errors()) out += (out.empty() ? "" : "\n") + e;
    return out;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted.
    for (auto& [k, v] : factories_) out.push_back(k);
    return out;
}

}  // namespace engine
