// A component named in a content file: its type name, its fields as written, and where it
// stands in the file (for messages); plus extra child objects that carry such components.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldReader.h"

#include "engine/core/Vector.h"

namespace content {

// A component the game provides, attached by type name with its fields as written.
struct ComponentEntry {
    std::string type;
    nlohmann::json fields = nlohmann::json::object();
    std::string path;  // where it stands in its file, for messages
    // Set when the file was read over defaults: where each field was written.
    std::shared_ptr<const engine::FieldOrigins> origins;
};

// An extra child object of the car (sounds, effects) with components by name.
struct ChildEntry {
    std::string name;
    engine::Vec2 position;
    std::vector<ComponentEntry> components;
};

}  // namespace content
