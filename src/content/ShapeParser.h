// Reads one piece of vector art from content JSON: {"polygon": [[x, y], ...]}, {"circle": [x, y],
// "radius": r}, {"rect": [x, y], "size": [w, h], "corner": r} or {"line": [[x, y], ...],
// "width": w}, each with "color" and optionally "gradient", "outline" and "outlineWidth".
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "content/FieldReader.h"
#include "engine/render/Shape.h"

namespace content {

class ShapeParser {
public:
    static std::optional<engine::Shape> Parse(FieldReader& r, const nlohmann::json& j, const std::string& path);
};

}  // namespace content
