// A malformed content file is reported by file and field, and that level or car does not load;
// nothing crashes and the other content is unaffected.
#include <gtest/gtest.h>

#include <functional>

#include "ContentTestSupport.h"
#include "content/ContentLibrary.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace content;
using nlohmann::json;

namespace {

// Breaks one file at a time in a scratch copy of the content and checks both the report and what
// still loads. A Case names the file, the damage and the words expected in the error; Malformed
// applies it, validates the folder, then registers the same library with an Application and tries
// the broken item beside a healthy one. Two further tests cover a file that is gone and scratch
// folders that share a name. The shipped files are only ever copied, never edited.
struct Case {
    const char* name;
    bool car;                                  // edits Car2.json, else Level2.json
    // The edit normally changes the json in place. Returning text is the way to write a file that
    // is not valid JSON, which a json object cannot hold.
    std::function<std::string(json&)> edit;    // returns the new text ("" = the edited json)
    const char* expected;                      // part of the error line after the file name
};

// Names become test names, so they must be unique and use only letters, digits or underscores.
// Edits that shift a point start from its neighbour's x: with point 39 at 78, PointTooClose moves
// point 40 to 78.01. An edit should cause faults in its own file only, since the test rejects
// errors from others.
const Case kCases[] = {
    {"BadJson", false, [](json&) { return std::string("{\"level\": 2, \"terrain\": [[0, 0], [1, 1]"); }, "bad JSON"},
    {"PointTooClose", false, [](json& j) { j["terrain"][40][0] = j["terrain"][39][0].get<double>() + 0.01; return std::string(); },
     "terrain[40]: 0.01 m from the previous point"},
    {"XNotIncreasing", false, [](json& j) { j["terrain"][12][0] = j["terrain"][11][0].get<double>() - 1; return std::string(); },
     "terrain[12]: x not increasing"},
    {"PointNotANumber", false, [](json& j) { j["terrain"][5] = {"a", 1}; return std::string(); }, "terrain[5]: not a point"},
    {"MissingFinish", false, [](json& j) { j.erase("finishX"); return std::string(); }, "finishX: missing"},
    {"StartUnderground", false, [](json& j) { j["start"] = {0, -5}; return std::string(); }, "start: below the ground"},
    {"BadColour", false, [](json& j) { j["art"]["surface"] = "green"; return std::string(); }, "art.surface: not a colour"},
    {"BadDeathKind", false, [](json& j) { j["deathZones"] = json::array({{{"x", 100}, {"y", -5}, {"width", 4}, {"height", 3}, {"kind", "acid"}}}); return std::string(); },
     "deathZones[0].kind"},
    {"WrongLevelNumber", false, [](json& j) { j["level"] = 3; return std::string(); }, "level: is 3"},
    {"CarConcaveOutline", true, [](json& j) { j["chassis"]["outline"][3] = {0.0, 0.0}; return std::string(); }, "chassis.outline[3]: not convex"},
    {"CarMissingWheelRadius", true, [](json& j) { j["wheels"].erase("radius"); return std::string(); }, "wheels.radius: missing"},
    {"CarBadShape", true, [](json& j) { j["art"]["body"][0] = {{"color", "#ffffff"}}; return std::string(); }, "art.body[0]: no polygon"},
    {"CarBackwardWheels", true, [](json& j) { j["wheels"]["front"] = {-2.0, 0.0}; return std::string(); }, "wheels.front: not ahead"},
};

class Malformed : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(Malformed, IsReportedByFileAndFieldAndDoesNotLoad) {
    const Case& c = GetParam();
    contenttest::ScratchContent scratch(c.name);
    std::string path = c.car ? scratch.car(2) : scratch.level(2);
    json j = contenttest::ReadJson(path);
    std::string text = c.edit(j);
    // Empty text means the edit worked on j, so j is written out; otherwise the returned text
    // replaces the whole file.
    scratch.Write(path, text.empty() ? j.dump(1) : text);

    ContentLibrary library(scratch.root());
    auto errors = library.ValidateAll(false);
    ASSERT_FALSE(errors.empty());
    bool found = false;
    for (auto& e : errors) {
        // Checked for each error, not just the matching one: one fault may give several lines, but
        // they must all begin with the damaged file's path.
        EXPECT_EQ(e.rfind(path + ": ", 0), 0u) << "another file reported: " << e;
        found = found || e.find(c.expected) != std::string::npos;
    }
    EXPECT_TRUE(found) << "expected '" << c.expected << "' in: " << errors[0];

    // Through the engine: that one scene or template fails to load, its neighbours load.
    engine::Log::SetStderr(false);
    engine::Application app;
    // Registering goes ahead with the damaged file in place; the failure is expected only when
    // that item is loaded.
    library.Register(app);
    if (c.car) {
        EXPECT_EQ(app.assets().Load("Car2"), nullptr);
        // The ghost is built from the same car file, so it has to fail together with the car.
        EXPECT_EQ(app.assets().Load("CarGhost2"), nullptr);
        EXPECT_NE(app.assets().Load("Car3"), nullptr);
    } else {
        EXPECT_FALSE(app.scenes().LoadScene("Level2"));
        // Loaded after the failure on purpose: a failed load must leave the scene manager able to
        // load the next level.
        EXPECT_TRUE(app.scenes().LoadScene("Level1"));
    }
    engine::Log::SetStderr(true);
}

INSTANTIATE_TEST_SUITE_P(Cases, Malformed, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MalformedContent, MissingFileIsAnErrorNotACrash) {
    contenttest::ScratchContent scratch("Missing");
    std::filesystem::remove(scratch.level(7));
    auto errors = ContentLibrary(scratch.root()).ValidateAll(false);
    // Exactly one error, so the missing level must not disturb the check of the remaining files.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], scratch.level(7) + ": cannot be read");
}

TEST(MalformedContent, TwoScratchCopiesOfOneNameDoNotShareAFolder) {
    // Two test runs at once make copies of the same name: neither may see the other's damage.
    std::string first, second;
    {
        // Both objects are alive at the same time, as in two parallel runs, and both ask for the
        // same name.
        contenttest::ScratchContent a("Same"), b("Same");
        first = a.root();
        second = b.root();
        EXPECT_NE(first, second);
        a.Write(a.level(1), std::string("{broken"));
        // ReadJson throws on text that does not parse, so getting through shows that b still has
        // its whole file after a's was overwritten.
        EXPECT_NO_THROW(contenttest::ReadJson(b.level(1)));
        EXPECT_TRUE(ContentLibrary(b.root()).ValidateAll(false).empty());
    }
    // Both destructors have run at the end of the block, which is why the paths were saved in
    // strings outside it.
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_FALSE(std::filesystem::exists(second));
}
