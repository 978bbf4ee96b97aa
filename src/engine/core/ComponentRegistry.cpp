#include "engine/core/ComponentRegistry.h"

#include <exception>

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;  // filled once at start-up, read-only afterwards
    return registry;
}

void ComponentRegistry::Register(std::string typeName, Factory factory) { factories_[std::move(typeName)] = std::move(factory); }

bool ComponentRegistry::Has(std::string_view typeName) const { return factories_.find(typeName) != factories_.end(); }

std::string ComponentRegistry::Create(std::string_view typeName, GameObject& object, const nlohmann::json& fields) const {
    auto it = factories_.find(typeName);
    if (it == factories_.end()) return "unknown component type '" + std::string(typeName) + "'";
    try {
        return it->second(object, fields);
    } catch (const std::exception& e) {
        return std::string(typeName) + ": " + e.what();
    }
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : factories_) out.push_back(k);
    return out;
}

}  // namespace engine
