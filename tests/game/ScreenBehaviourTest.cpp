// A screen's own behaviour: told when its screen is shown and hidden, and offered the commands
// the game's table does not know while its screen is up.
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "state/ScreenNames.h"
#include "ui/screens/ScreenBehaviour.h"

using namespace game_test;

namespace {

class RecordingScreen : public engine::ComponentOf<RecordingScreen, ScreenBehaviour> {
public:
    ENGINE_COMPONENT(RecordingScreen)
    void OnShow() override { calls.push_back("show:" + gameObject().name + (gameObject().activeSelf() ? "" : "?")); }
    void OnHide() override { calls.push_back("hide:" + gameObject().name + (gameObject().activeSelf() ? "" : "?")); }
    bool OnCommand(const std::string& command) override {
        calls.push_back("command:" + command);
        return command == "ownButton";
    }
    std::vector<std::string> calls;
};

}  // namespace

TEST(ScreenBehaviour, IsToldOfShowAndHideAndTakesTheCommandsTheGameDoesNotKnow) {
    TempDir dir;
    Game game(dir.path);
    ASSERT_TRUE(game.BootToTitle());
    auto& garage = game.Screen(screen::Garage)->AddComponent<RecordingScreen>();
    auto& game_screen = game.Screen(screen::Game)->AddComponent<RecordingScreen>();

    game.gc()->OnClickBtnName(std::string("ownButton"));  // garage not shown: nobody takes it
    game.gc()->OnClickBtnName(command::ToGarage);
    game.gc()->OnClickBtnName(std::string("ownButton"));
    game.gc()->ShowScreen(screen::Garage, false);  // already shown: not told again
    game.gc()->OnClickBtnName(command::ToGameMode);  // a game command never reaches the screen
    game.gc()->OnClickBtnName(std::string("ownButton"));

    EXPECT_EQ(garage.calls, (std::vector<std::string>{"show:GarageScreen", "command:ownButton", "hide:GarageScreen"}));
    EXPECT_TRUE(game_screen.calls.empty());
    EXPECT_EQ(game.ShownScreens(), std::vector<std::string>{screen::GameMode});
    // Every click is logged, handled or not.
    EXPECT_EQ(game.EventsNamed("command").size(), 5u);
}
