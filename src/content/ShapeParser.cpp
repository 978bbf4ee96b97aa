/*
 * Reads one JSON object into an engine Shape: first the colour, then the outline form named by
 * whichever key is present, then the optional gradient and outline. Faults go to the caller's
 * FieldReader, and a shape is returned only if this object added none.
 */
#include "content/ShapeParser.h"

namespace content {

std::optional<engine::Shape> ShapeParser::Parse(FieldReader& r, const nlohmann::json& j, const std::string& path) {
    if (!j.is_object()) {
        r.Error(path, "not an object");
        return std::nullopt;
    }
    // The reader may already hold errors from other fields, so success is judged by whether the
    // count grew and not by r.ok().
    size_t before = r.errors().size();
    // On a fault this still returns whatever points it has. The shape built from them is thrown
    // away by the error count check at the end.
    auto readPoints = [&](const char* key, size_t minCount) {
        std::vector<engine::Vec2> pts;
        const nlohmann::json* list = r.Array(j, path, key);
        if (!list) return pts;
        for (size_t i = 0; i < list->size(); ++i)
            pts.push_back(r.PointValue((*list)[i], FieldReader::Index(FieldReader::Join(path, key), i)));
        if (pts.size() < minCount)
            r.Error(FieldReader::Join(path, key), "needs at least " + std::to_string(minCount) + " points");
        return pts;
    };
    engine::Shape s;
    engine::Color color = r.Colour(j, path, "color", engine::Color::White());
    // The first key found wins, in the order polygon, circle, rect, line; an object with both
    // "polygon" and "circle" becomes a polygon.
    if (j.contains("polygon")) {
        s = engine::Shape::Polygon(readPoints("polygon", 3), color);
    } else if (j.contains("circle")) {
        s = engine::Shape::Circle(r.Point(j, path, "circle"), float(r.Number(j, path, "radius", std::nullopt, 0.001, 1000)), color);
    } else if (j.contains("rect")) {
        engine::Vec2 size = r.Point(j, path, "size");
        if (size.x <= 0 || size.y <= 0) r.Error(FieldReader::Join(path, "size"), "not positive");
        s = engine::Shape::RoundedRect(r.Point(j, path, "rect"), size, float(r.Number(j, path, "corner", 0.0, 0, 1000)), color);
    } else if (j.contains("line")) {
        s = engine::Shape::Polyline(readPoints("line", 2), float(r.Number(j, path, "width", 0.05, 0.001, 100)), color,
                                    r.Bool(j, path, "closed", false));
    } else {
        r.Error(path, "no polygon, circle, rect or line");
        return std::nullopt;
    }
    if (const nlohmann::json* g = r.Array(j, path, "gradient", true)) {
        std::string gp = FieldReader::Join(path, "gradient");
        if (g->size() != 2 || !(*g)[0].is_string() || !(*g)[1].is_string()) {
            r.Error(gp, "not two colours [bottom, top]");
        } else {
            // Both entries are known to be strings by now, so get cannot throw; text that is not a
            // colour is reported below.
            auto a = FieldReader::ParseColour((*g)[0].get<std::string>());
            auto b = FieldReader::ParseColour((*g)[1].get<std::string>());
            if (!a || !b) r.Error(gp, "not two colours [bottom, top]");
            else s.WithGradient(*a, *b);
        }
    }
    if (j.contains("outline"))
        s.WithOutline(r.Colour(j, path, "outline"), float(r.Number(j, path, "outlineWidth", 0.04, 0, 10)));
    if (r.errors().size() != before) return std::nullopt;
    return s;
}

}  // namespace content
