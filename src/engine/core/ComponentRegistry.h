// Component types by name, so that content files can attach behaviours and set their fields
// without the content loader knowing any game class.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class GameObject;

class ComponentRegistry {
public:
    // Adds the component to the object and applies the fields; returns an error text, empty on success.
    using Factory = std::function<std::string(GameObject&, const nlohmann::json& fields)>;

    static ComponentRegistry& Instance();

    void Register(std::string typeName, Factory factory);
    bool Has(std::string_view typeName) const;
    // Empty string on success; otherwise what went wrong (unknown type, bad field).
    std::string Create(std::string_view typeName, GameObject& object, const nlohmann::json& fields) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace engine
