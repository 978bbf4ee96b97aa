// The Controls screen as a player uses it: a key bound there by a scripted key press drives
// the car in the next race, and the binding is in the settings file afterwards.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "support/RunBinary.h"
#include "support/TempDir.h"

using testsupport::RunGame;
using testsupport::TempDir;

namespace {

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

// The player's car in a state dump.
nlohmann::json PlayerCar(const nlohmann::json& state) {
    for (auto& car : state.value("cars", nlohmann::json::array()))
        if (car["type"] == 1) return car;  // 1: the player (3: bots)
    return nullptr;
}

}  // namespace

TEST(ControlsScreen, AKeyBoundThereDrivesTheCarAndIsSaved) {
    TempDir dir;
    const std::string settings = dir.File("config/settings.json");
    std::ofstream(dir.File("play.json")) << R"({"frame_dt": 0.0166667, "steps": [
        {"wait": 6.0}, {"click": "toControlsScreenButton"}, {"wait_frames": 2},
        {"click": "bindKey:throttle"}, {"wait_frames": 2},
        {"key_down": "K"}, {"wait_frames": 2}, {"key_up": "K"}, {"wait_frames": 2},
        {"click": "toTitleScreenButton"}, {"wait_frames": 2}, {"click": "playGameButton"},
        {"wait": 9.0},
        {"key_down": "Up"}, {"wait": 1.0}, {"dump": ")" + dir.File("up.json") + R"("}, {"key_up": "Up"},
        {"key_down": "K"}, {"wait": 2.0}, {"dump": ")" + dir.File("k.json") + R"("}, {"quit": true}]})";
    auto r = RunGame({"--script", dir.File("play.json"), "--events", dir.File("log.jsonl"), "--data-dir",
                      dir.File("data"), "--settings", settings});
    ASSERT_EQ(r.exitCode, 0) << r.output;

    auto up = PlayerCar(ReadJson(dir.File("up.json")));
    auto k = PlayerCar(ReadJson(dir.File("k.json")));
    ASSERT_FALSE(up.is_null());
    ASSERT_FALSE(k.is_null());
    EXPECT_FALSE(up["CarInput"]["accBtn"]);  // Up no longer drives...
    EXPECT_TRUE(k["CarInput"]["accBtn"]);    // ...K does
    EXPECT_GT(k["position"][0].get<float>(), up["position"][0].get<float>() + 1.f);

    auto file = ReadJson(settings);
    ASSERT_TRUE(file.is_object());
    EXPECT_EQ(file["bindings"]["keys"]["throttle"], nlohmann::json::array({"K"}));
}
