/*
 * Turns the text of a car file into CarData or into error lines. Read loads the optional defaults
 * beside the file, then the file itself, and hands both to Parse, which lays the car's JSON over
 * the defaults and reads the merged object field by field through one FieldReader. The reader
 * collects faults while reading goes on, so one pass can report several; a single check at the end
 * decides whether the car is returned. CarLoader builds on these checks and does not repeat them.
 */
#include "content/CarParser.h"

#include <cmath>
#include <filesystem>
#include <memory>

#include "content/ComponentList.h"
#include "content/ContentFile.h"
#include "content/ContentOverlay.h"
#include "content/FieldReader.h"
#include "content/ShapeParser.h"

namespace content {

namespace {

// Walks the outline as triples a, b, c that wrap past the end, so each point is b once, and faults
// name b. With 4 points and i = 3, a is point 3, b is point 0 and c is point 1.
void CheckOutline(FieldReader& r, const std::vector<engine::Vec2>& pts) {
    size_t n = pts.size();
    // A wrong count ends the check here, so such a list gives one message and not a string of
    // corner faults as well.
    if (n < 3 || n > CarParser::kMaxOutlinePoints) {
        r.Error("chassis.outline", std::to_string(n) + " points (3 to " + std::to_string(CarParser::kMaxOutlinePoints) + ")");
        return;
    }
    float area = 0;
    for (size_t i = 0; i < n; ++i) {
        engine::Vec2 a = pts[i], b = pts[(i + 1) % n], c = pts[(i + 2) % n];
        // Adds up twice the signed area (the shoelace formula), positive for counter-clockwise
        // order; hence the half further down.
        area += a.Cross(b);
        if ((b - a).Length() < 0.05f) r.Error(FieldReader::Index("chassis.outline", (i + 1) % n), "closer than 0.05 m to the point before");
        // The cross product of the edges meeting at b is positive for a left turn. Zero means
        // three points in line and is refused too; two equal points also give zero and so get both
        // messages. Returning at once keeps a clockwise outline from being reported at each
        // corner.
        if ((b - a).Cross(c - b) <= 0) {
            r.Error(FieldReader::Index("chassis.outline", (i + 1) % n), "not convex counter-clockwise");
            return;
        }
    }
    // Catches slivers whose corners all turn the right way: (0, 0), (1, 0), (0, 0.08) sums to
    // 0.08, which is an area of 0.04 and too small.
    if (area * 0.5f < 0.05f) r.Error("chassis.outline", "encloses almost no area");
}

}  // namespace

// Callers need ok to tell two empty results apart: with ok true the car simply stands alone, with
// ok false it must not be read, because its defaults are unusable.
std::optional<CarDefaults> CarParser::ReadDefaults(const std::string& carPath, std::vector<std::string>& errors,
                                                   bool& ok) {
    ok = true;
    const std::filesystem::path file = std::filesystem::path(carPath).parent_path() / kDefaultsFile;
    std::error_code ec;
    // This form of exists does not throw; if the check itself fails, the file counts as absent.
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    CarDefaults d;
    d.file = file.string();
    auto text = ContentFile::ReadText(d.file, errors);
    auto parsed = text ? ContentFile::ParseJson(*text, d.file, errors) : std::nullopt;
    if (parsed && !parsed->is_object()) errors.push_back(d.file + ": not an object");
    ok = parsed && parsed->is_object();
    if (!ok) return std::nullopt;
    d.values = std::move(*parsed);
    return d;
}

std::optional<CarData> CarParser::Read(const std::string& path, std::vector<std::string>& errors, int expectedModel) {
    bool defaultsOk = true;
    auto defaults = ReadDefaults(path, errors, defaultsOk);
    auto text = ContentFile::ReadText(path, errors);
    // Tested after both reads, so a missing car file and a broken defaults file are reported
    // together.
    if (!text || !defaultsOk) return std::nullopt;
    return Parse(*text, path, errors, expectedModel, defaults ? &*defaults : nullptr);
}

// Works on text in memory and does not open the car file; the name serves for messages and is kept
// in the result for those of CarLoader.
std::optional<CarData> CarParser::Parse(const std::string& text, const std::string& file,
                                        std::vector<std::string>& errors, int expectedModel,
                                        const CarDefaults* defaults) {
    auto parsed = ContentFile::ParseJson(text, file, errors);
    if (!parsed) return std::nullopt;
    // Stays null without defaults. Otherwise it is shared with each ComponentEntry, so that faults
    // found later, when behaviours are attached, can still be traced to where a field was written.
    std::shared_ptr<engine::FieldOrigins> origins;
    if (defaults) {
        origins = std::make_shared<engine::FieldOrigins>();
        *parsed = ContentOverlay::Merge(defaults->values, defaults->file, *parsed, file, *origins);
    }
    const nlohmann::json& j = *parsed;
    FieldReader r(file, origins);
    CarData car;
    car.file = file;

    int format = r.Integer(j, "", "format", 1);
    if (format != 1) r.Error("format", "unsupported format " + std::to_string(format) + " (this game reads 1)");
    // A file without a model takes the expected number, so the test below fails just for a file
    // that states another: 4 where 3 is expected is an error. With expectedModel 0 any number from
    // 0 to 1000 passes.
    car.model = r.Integer(j, "", "model", expectedModel > 0 ? expectedModel : 0, 0, 1000);
    if (expectedModel > 0 && car.model != expectedModel)
        r.Error("model", "is " + std::to_string(car.model) + ", the file is for car " + std::to_string(expectedModel));
    car.name = r.String(j, "", "name", "Car " + std::to_string(car.model));

    if (const nlohmann::json* c = r.Object(j, "", "chassis")) {
        auto& ch = car.chassis;
        if (const nlohmann::json* o = r.Array(*c, "chassis", "outline")) {
            // The shape is checked just when each point was read without a fault; otherwise one
            // mistyped coordinate would bring follow-up complaints about the outline.
            size_t before = r.errors().size();
            for (size_t i = 0; i < o->size(); ++i) ch.outline.push_back(r.PointValue((*o)[i], FieldReader::Index("chassis.outline", i)));
            if (r.errors().size() == before) CheckOutline(r, ch.outline);
        }
        // nullopt means there is no fallback, so the mass has to come from the car file or its
        // defaults file; friction, restitution and the dampings fall back to CarData's own values.
        ch.mass = float(r.Number(*c, "chassis", "mass", std::nullopt, 1, 10000));
        ch.friction = float(r.Number(*c, "chassis", "friction", ch.friction, 0, 10));
        ch.restitution = float(r.Number(*c, "chassis", "restitution", ch.restitution, 0, 1));
        ch.angularDamping = float(r.Number(*c, "chassis", "angularDamping", ch.angularDamping, 0, 100));
        ch.linearDamping = float(r.Number(*c, "chassis", "linearDamping", ch.linearDamping, 0, 100));
        ch.centerOfMass = r.Point(*c, "chassis", "centerOfMass");
    }

    if (const nlohmann::json* w = r.Object(j, "", "wheels")) {
        auto& wh = car.wheels;
        wh.radius = float(r.Number(*w, "wheels", "radius", std::nullopt, 0.1, 5));
        wh.mass = float(r.Number(*w, "wheels", "mass", std::nullopt, 0.1, 1000));
        wh.friction = float(r.Number(*w, "wheels", "friction", wh.friction, 0, 10));
        wh.rear = r.Point(*w, "wheels", "rear");
        wh.front = r.Point(*w, "wheels", "front");
        // The car faces +x, and wheels at the same x are refused as well.
        if (wh.front.x <= wh.rear.x) r.Error("wheels.front", "not ahead of the rear wheel");
        // The last argument makes the block optional; without it the four values keep their
        // CarData defaults.
        if (const nlohmann::json* s = r.Object(*w, "wheels", "suspension", true)) {
            wh.frequency = float(r.Number(*s, "wheels.suspension", "frequency", wh.frequency, 0.1, 100));
            wh.dampingRatio = float(r.Number(*s, "wheels.suspension", "damping", wh.dampingRatio, 0, 10));
            wh.travelUp = float(r.Number(*s, "wheels.suspension", "travelUp", wh.travelUp, 0, 5));
            wh.travelDown = float(r.Number(*s, "wheels.suspension", "travelDown", wh.travelDown, 0, 5));
        }
    }

    // The upper limit of 0 holds the file to CarData's sign, negative for forward.
    car.engineSpeedForward = float(r.Number(j, "", "engineSpeedForward", -2500.0, -100000, 0));

    if (const nlohmann::json* a = r.Object(j, "", "art")) {
        auto& art = car.art;
        if (const nlohmann::json* body = r.Array(*a, "art", "body")) {
            // A shape that cannot be parsed is left out and the loop goes on. Emptiness is tested
            // on the JSON list, not on art.body, so a list whose shapes all failed is not also
            // called empty.
            for (size_t i = 0; i < body->size(); ++i)
                if (auto s = ShapeParser::Parse(r, (*body)[i], FieldReader::Index("art.body", i))) art.body.push_back(*s);
            if (body->empty()) r.Error("art.body", "empty");
        }
        art.tyre = r.Colour(*a, "art", "tyre", art.tyre);
        art.rim = r.Colour(*a, "art", "rim", art.rim);
        art.hub = r.Colour(*a, "art", "hub", art.hub);
        art.spokes = r.Integer(*a, "art", "spokes", art.spokes, 0, 24);
    }
    // Without an exhaust the flames come out at the outline's first point. The empty test matters
    // because a faulty outline may have left no points, and reading goes on regardless.
    car.exhaust = r.Point(j, "", "exhaust", car.chassis.outline.empty() ? engine::Vec2{} : car.chassis.outline[0]);

    car.behaviours = ComponentList::Parse(r, j, "", "behaviours");
    if (const nlohmann::json* kids = r.Array(j, "", "children", true)) {
        for (size_t i = 0; i < kids->size(); ++i) {
            const nlohmann::json& k = (*kids)[i];
            std::string path = FieldReader::Index("children", i);
            ChildEntry child;
            child.name = r.String(k, path, "name");
            child.position = r.Point(k, path, "position", engine::Vec2{});
            child.components = ComponentList::Parse(r, k, path, "components");
            car.children.push_back(std::move(child));
        }
    }
    if (const nlohmann::json* g = r.Object(j, "", "ghost", true)) {
        car.ghost.alpha = float(r.Number(*g, "ghost", "alpha", car.ghost.alpha, 0.01, 1));
        car.ghost.behaviours = ComponentList::Parse(r, *g, "ghost", "behaviours");
    }
    // Gives the ghost its replayer when the file has no behaviours key for it; an explicit empty
    // list stays empty. The tests must keep this order, since operator[] on a const JSON object
    // needs the key to exist.
    if (!j.contains("ghost") || !j["ghost"].is_object() || !j["ghost"].contains("behaviours"))
        car.ghost.behaviours.push_back({"GhostMovementReplayController", nlohmann::json::object(), "ghost.behaviours", r.origins()});

    // Faults stay in the reader until here, so they land after whatever errors already held, in
    // the order they were found.
    if (!r.ok()) {
        errors.insert(errors.end(), r.errors().begin(), r.errors().end());
        return std::nullopt;
    }
    return car;
}

}  // namespace content
