// A car file read over its folder's defaults: the file wins field by field, lists of behaviours,
// components and children merge entry by entry, and every fault is reported in the file (and at
// the path) where it was written.
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "content/CarParser.h"
#include "content/ContentLibrary.h"
#include "content/ContentOverlay.h"

using namespace content;
using nlohmann::json;

// Checks how a car file is laid over the defaults, from the bare merge up to whole-folder
// validation. The first test merges two small documents and follows the recorded origins back to
// the file and path of each value. The second reads a shipped car through CarParser and finds
// default and own values side by side. The last breaks the defaults in a scratch copy and expects
// a single error in their name.
TEST(ContentOverlay, TheFileWinsFieldByFieldAndListsMergeByTypeOrName) {
    const json defaults = json::parse(R"({
        "name": "Default", "chassis": {"mass": 50, "friction": 0.6}, "outline": [[0, 0], [1, 0]],
        "behaviours": [{"type": "A", "fields": {"x": 1, "y": 2}}, {"type": "B", "fields": {"z": 3}}],
        "children": [{"name": "Horn", "position": [0, 0], "components": [{"type": "S", "fields": {"v": 1}}]}]})");
    const json car = json::parse(R"({
        "name": "Mine", "chassis": {"mass": 70}, "outline": [[5, 5]],
        "behaviours": [{"type": "C", "fields": {}}, {"type": "A", "fields": {"y": 9}}],
        "children": [{"name": "Horn", "components": [{"type": "S", "fields": {"v": 4}}]}, {"name": "Bell"}]})");
    // Merge fills this map while it combines the two documents; the FieldReader below gets a copy
    // and uses it to turn a merged path into a written one.
    engine::FieldOrigins origins;
    const json merged = ContentOverlay::Merge(defaults, "defaults.json", car, "Car1.json", origins);
    // Entries of the defaults keep their places and new ones go to the end: the car wrote C before
    // A, yet the result is A, B, C. The outline has no type or name to match by, so [[5, 5]]
    // replaces both default points.
    EXPECT_EQ(merged, json::parse(R"({
        "name": "Mine", "chassis": {"mass": 70, "friction": 0.6}, "outline": [[5, 5]],
        "behaviours": [{"type": "A", "fields": {"x": 1, "y": 9}}, {"type": "B", "fields": {"z": 3}}, {"type": "C", "fields": {}}],
        "children": [{"name": "Horn", "position": [0, 0], "components": [{"type": "S", "fields": {"v": 4}}]}, {"name": "Bell"}]})"));

    // Faults are placed where the value was written.
    engine::FieldReader r("Car1.json", std::make_shared<engine::FieldOrigins>(origins));
    // The left path counts in the merged list, the right one in the file that wrote the value. A
    // is merged entry 0 but the car's entry 1, so its y is reported at behaviours[1], while its x,
    // written only in the defaults, stays at behaviours[0].
    const std::pair<const char*, const char*> where[] = {
        {"chassis.friction", "defaults.json: chassis.friction"},
        {"chassis.mass", "Car1.json: chassis.mass"},
        {"behaviours[0].fields.x", "defaults.json: behaviours[0].fields.x"},
        {"behaviours[0].fields.y", "Car1.json: behaviours[1].fields.y"},
        {"behaviours[0].fields.w", "Car1.json: behaviours[1].fields.w"},  // a field nobody wrote: the entry's file
        {"behaviours[2].fields", "Car1.json: behaviours[0].fields"},
        {"children[0].position", "defaults.json: children[0].position"},
        {"children[1].name", "Car1.json: children[1].name"},
        {"outline[0]", "Car1.json: outline[0]"},
    };
    for (const auto& [path, expected] : where) EXPECT_EQ(r.Where(path), expected) << path;
}

TEST(ContentOverlay, ShippedCarsTakeTheirBehavioursFromTheDefaults) {
    std::vector<std::string> errors;
    auto car = CarParser::Read(ContentLibrary(contenttest::ShippedRoot()).CarPath(5), errors, 5);
    ASSERT_TRUE(car) << (errors.empty() ? "" : errors[0]);
    std::vector<std::string> types;
    for (const auto& b : car->behaviours) types.push_back(b.type);
    EXPECT_EQ(types, (std::vector<std::string>{"CarController", "CarInput", "CarBoost", "CarFlipDetect",
                                               "CarStabilizeRotation", "GhostMovementRecordController"}));
    // The car's own tuning over the defaults' parts.
    EXPECT_EQ(car->behaviours[1].fields["airRotationPower"], 3020);
    // A string field that holds the name of one of the car's child objects, so renaming that child
    // means changing this value too.
    EXPECT_EQ(car->behaviours[1].fields["engineSound"], "EngineSound");
    ASSERT_EQ(car->children.size(), 2u);
    EXPECT_FLOAT_EQ(car->chassis.friction, 0.65f);
}

TEST(ContentOverlay, AFaultInTheDefaultsNamesTheDefaultsFileOnce) {
    contenttest::ScratchContent scratch("Defaults");
    const std::string defaults = scratch.root() + "/cars/defaults.json";
    json d = contenttest::ReadJson(defaults);
    // An alpha of 5 is above the upper limit of 1. All cars are read over this file, so the single
    // error expected below also shows that the fault is not repeated for each car.
    d["ghost"]["alpha"] = 5;
    scratch.Write(defaults, d);
    auto errors = ContentLibrary(scratch.root()).ValidateAll(false);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], defaults + ": ghost.alpha: 5 outside 0.01 to 1");

    // The text stops after the key, so it cannot be parsed. The explicit std::string picks the raw
    // text overload of Write; a bare literal would convert equally well to json and be ambiguous.
    scratch.Write(defaults, std::string("{\"ghost\": "));
    errors = ContentLibrary(scratch.root()).ValidateAll(false);
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 is a starts-with test; the JSON library's own wording after the prefix
    // is left open.
    EXPECT_EQ(errors[0].rfind(defaults + ": bad JSON", 0), 0u) << errors[0];
}
