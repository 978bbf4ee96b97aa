// The settings file: a round trip, a damaged file, values out of range.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/Bindings.h"
#include "engine/platform/Settings.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Each Load gets a fresh table, so a binding that differs from these defaults can only have come
// from the file.
Bindings Table() {
    Bindings b;
    b.Declare("throttle", "Throttle", "drive", {"Up", "W"}, {PadInput::Of(PadAxis::TriggerRight)});
    b.Declare("nitro", "Nitro", "drive", {"N"}, {PadInput::Of(PadButton::A)});
    return b;
}

// The folders come first because ofstream does not create them. The stream is a temporary that
// closes at the end of the statement, so the whole text is on disk before a Settings object reads
// it.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

// The file starts with a "sound" entry that the test never sets through Settings. It has to
// survive two rounds of Load and Save, the second by an object that knows the window and bindings
// only from the file.
TEST(Settings, RoundTripKeepsWindowBindingsAndFieldsOfOtherVersions) {
    testsupport::TempDir tmp;
    auto file = tmp.path / "config" / "ridgeline" / "settings.json";
    Write(file, R"({"sound": {"music": false}})");
    {
        Settings s(file);
        Bindings b = Table();
        ASSERT_EQ(s.Load(b), Settings::LoadResult::Loaded);
        // The order is width, height, x, y, fullscreen, as the checks after the second Load show.
        s.window = {1600, 900, 40, 60, true};
        b.BindKey("throttle", "K");
        b.BindPad("nitro", "Pad One", PadInput::Of(PadButton::Y));
        ASSERT_TRUE(s.Save(b));
    }
    Settings s(file);
    Bindings b = Table();
    ASSERT_EQ(s.Load(b), Settings::LoadResult::Loaded);
    EXPECT_EQ(s.window.width, 1600);
    EXPECT_EQ(s.window.height, 900);
    EXPECT_EQ(s.window.x, 40);
    EXPECT_EQ(s.window.y, 60);
    EXPECT_TRUE(s.window.fullscreen);
    EXPECT_EQ(b.Keys("throttle"), std::vector<std::string>{"K"});
    EXPECT_EQ(b.Pad("nitro", "Pad One"), std::vector{PadInput::Of(PadButton::Y)});
    EXPECT_TRUE(s.warnings().empty());
    ASSERT_TRUE(s.Save(b));
    // Read as plain JSON and not through Settings, so the check sees what was really written.
    std::ifstream in(file);
    auto j = nlohmann::json::parse(in);
    EXPECT_EQ(j["sound"]["music"], false);
    // No file with the added ".new" ending may stay beside the settings once Save has returned.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".new"));
}

TEST(Settings, ADamagedFileIsSetAsideAndTheDefaultsStay) {
    // Four kinds of damage: JSON cut off in the middle, valid JSON whose top level is a list and
    // not an object, bytes that are not JSON at all, and a file one byte over the size limit.
    for (const std::string& text : {std::string("{\"window\": {\"width\": 16"), std::string("[1, 2]"), std::string("\xff\xfe"),
                                   std::string(Settings::kMaxFileBytes + 1, ' ')}) {
        testsupport::TempDir tmp;
        auto file = tmp.path / "settings.json";
        Write(file, text);
        Settings s(file);
        Bindings b = Table();
        EXPECT_EQ(s.Load(b), Settings::LoadResult::Damaged);
        EXPECT_EQ(s.window.width, 1280);
        EXPECT_EQ(b.Keys("throttle"), (std::vector<std::string>{"Up", "W"}));
        EXPECT_FALSE(std::filesystem::exists(file));
        // Asserted first, because the next check opens the path that setAside returns.
        ASSERT_FALSE(s.setAside().empty());
        EXPECT_EQ(testsupport::ReadBytes(s.setAside()).size(), text.size());  // kept whole for the player
        ASSERT_TRUE(s.Save(b));  // and a good file takes its place
        Settings again(file);
        EXPECT_EQ(again.Load(b), Settings::LoadResult::Loaded);
    }
}

TEST(Settings, ValuesOutOfRangeAreSkippedOneByOne) {
    testsupport::TempDir tmp;
    auto file = tmp.path / "settings.json";
    Write(file, R"({"window": {"width": 100, "height": 800, "x": "left", "fullscreen": 1},
                    "bindings": {"keys": {"nitro": ["M"]}}})");
    Settings s(file);
    Bindings b = Table();
    ASSERT_EQ(s.Load(b), Settings::LoadResult::Loaded);
    EXPECT_EQ(s.window.width, 1280);
    EXPECT_EQ(s.window.height, 800);
    EXPECT_FALSE(s.window.x);
    EXPECT_FALSE(s.window.fullscreen);
    EXPECT_EQ(b.Keys("nitro"), std::vector<std::string>{"M"});
    // One warning each for the width of 100, the x that is text and the fullscreen that is a
    // number. The height and the nitro key beside them are still taken.
    EXPECT_EQ(s.warnings().size(), 3u);
}

TEST(Settings, MissingFileAndTheDefaultPlace) {
    testsupport::TempDir tmp;
    Settings s(tmp.path / "none" / "settings.json");
    Bindings b = Table();
    // Missing means a path was given but nothing is there, not even its folder; NoFile is the
    // answer of a Settings made without a path.
    EXPECT_EQ(s.Load(b), Settings::LoadResult::Missing);
    EXPECT_EQ(Settings().Load(b), Settings::LoadResult::NoFile);
    // Turns a map into a lookup function, so DefaultFile sees these variables and not those of the
    // process running the test. The map is captured by copy because the parameter ends with the
    // call; an absent name gives nullopt.
    auto env = [](std::map<std::string, std::string> vars) {
        return [vars](const char* n) -> std::optional<std::string> {
            auto it = vars.find(n);
            if (it == vars.end()) return std::nullopt;
            return it->second;
        };
    };
    EXPECT_EQ(Settings::DefaultFile("ridgeline", env({{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/p"}})), "/cfg/ridgeline/settings.json");
    // A relative XDG_CONFIG_HOME is passed over in favour of .config under HOME. With neither
    // variable set, the result is an empty path.
    EXPECT_EQ(Settings::DefaultFile("ridgeline", env({{"XDG_CONFIG_HOME", "rel"}, {"HOME", "/home/p"}})),
              "/home/p/.config/ridgeline/settings.json");
    EXPECT_EQ(Settings::DefaultFile("ridgeline", env({})), "");
}
