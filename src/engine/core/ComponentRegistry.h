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

class ComponentFields;
class GameObject;

class ComponentRegistry {
public:
    // Reads the fields and adds the component to the object when they hold no fault; faults
    // are noted in the fields' reader.
    using Factory = std::function<void(GameObject&, ComponentFields&)>;

    static ComponentRegistry& Instance();

    void Register(std::string typeName, Factory factory);
    bool Has(std::string_view typeName) const;
    // False when the type is unknown or a field is at fault (noted in the fields' reader).
    bool Apply(std::string_view typeName, GameObject& object, ComponentFields& fields) const;
    // The same for fields outside a file: empty on success, otherwise every fault, one a line.
    std::string Create(std::string_view typeName, GameObject& object, const nlohmann::json& fields) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace engine
