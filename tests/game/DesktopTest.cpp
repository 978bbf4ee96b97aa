// The game as a desktop game: game pads coming and going mid-race, analog triggers, rumble,
// the help overlay over every screen, the cursor while driving.
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "app/HelpOverlay.h"
#include "app/WindowConventions.h"
#include "engine/platform/Input.h"
#include "engine/platform/OsServices.h"
#include "engine/ui/UIModule.h"
#include "state/GameBindings.h"
#include "state/ScreenNames.h"
#include "ui/ControlsScreen.h"
#include "vehicle/CarController.h"
#include "vehicle/CarInput.h"

using namespace game_test;

namespace {

// Boots the whole game headless to its title screen before each test, then feeds it made-up key,
// pad, axis and focus input and checks how the race, the screens and the event log respond. The
// tests inject an input, step at least one frame and then look, because the game handles input
// while frames run. SetUp clears the captured events, so event counts start at the title screen.
// The rumble test drops this game and runs a host of its own on autoplay.
class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<Game>(dir.path);
        ASSERT_TRUE(game->BootToTitle());
        game->app().events().ClearCaptured();
    }
    GameController& gc() { return *game->gc(); }
    engine::Input& input() { return *game->host->input(); }
    bool Click(const std::string& name) { return game->host->ui()->events().Click(name); }
    // The limit of 12 is in game seconds, about 720 frames of 1/60 s, and has to cover the level
    // load and the countdown.
    void PlayUntilGo() {
        ASSERT_TRUE(Click(command::PlayGame));
        ASSERT_TRUE(game->StepUntil([&] { return gc().gameRunning; }, 12)) << "no GO";
    }
    // Press and release get a frame each, so the game sees both edges and a second call with the
    // same name counts as a new press.
    void Key(const char* name) {
        input().InjectKey(name, true);
        game->Step();
        input().InjectKey(name, false);
        game->Step();
    }
    // Dereferences the player without a check, so call it after PlayUntilGo, when the level has
    // its cars.
    CarInput& car() { return *gc().player->GetComponent<CarInput>(); }

    // Declared before the game so that it is destroyed after it: the data folder outlives the host
    // that uses it.
    TempDir dir;
    std::unique_ptr<Game> game;
};

}  // namespace

TEST_F(Desktop, APadComingOrGoingMidRacePausesItWithAMessage) {
    input().InjectPad("Test Pad", true);  // on the title screen: a notice only
    game->Step();
    EXPECT_EQ(game->host->os()->toastText(), "Game pad connected: Test Pad");
    PlayUntilGo();
    input().InjectPad("Test Pad", false);
    game->Step();
    EXPECT_TRUE(gc().isGamePaused());
    EXPECT_TRUE(game->Shown(screen::Pause));
    EXPECT_EQ(game->host->os()->toastText(), "Game pad disconnected: Test Pad - race paused");
    auto pads = game->EventsNamed("pad");
    // One event from the title screen and one from the race. The first is not marked as paused
    // because no race was running when the pad came.
    ASSERT_EQ(pads.size(), 2u);
    EXPECT_EQ(pads[0]["paused"], false);
    EXPECT_EQ(pads[1]["connected"], false);
    EXPECT_EQ(pads[1]["paused"], true);
}

TEST_F(Desktop, TriggersDriveAsFarAsTheyArePressed) {
    PlayUntilGo();
    input().InjectAxis(engine::PadAxis::TriggerRight, 0.3f);
    game->Step(2);
    EXPECT_TRUE(car().accBtn);
    EXPECT_FLOAT_EQ(car().pedal, 0.3f);
    EXPECT_FLOAT_EQ(car().carController->throttle, 0.3f);
    const float partWay = car().carController->motor.motorSpeed;
    input().InjectKey("Up", true);  // a key on top presses the pedal all the way
    game->Step(2);
    // The trigger is still held at 0.3 here, so the two inputs give a full pedal of 1, not 1.3.
    EXPECT_FLOAT_EQ(car().pedal, 1.f);
    input().InjectKey("Up", false);
    // Both sources have to be let go: with the trigger left at 0.3 the accelerator would still
    // count as pressed.
    input().InjectAxis(engine::PadAxis::TriggerRight, 0.f);
    game->Step(2);
    EXPECT_FALSE(car().accBtn);
    EXPECT_LT(partWay, 0.f);  // it did drive forward (negative motor speed)
}

TEST_F(Desktop, APadRumblesWhenTheCarLandsOrCrashes) {
    // The controller instance and the engine clock are global, so the fixture's game has to be
    // gone before a second host boots.
    game = nullptr;
    app::HostOptions o;
    o.headless = true;
    o.dataDir = dir.path / "auto";
    o.captureEvents = true;
    o.autoplay = true;
    o.startLevel = 3;
    auto host = std::make_unique<app::GameHost>(o);
    ASSERT_TRUE(host->Boot());
    host->input()->InjectPad("Test Pad", true);
    // 40 s are 2400 frames. The preloader takes about 4.5 s of them and the rest is left for
    // driving level 3.
    host->app().StepSeconds(40, kFrame);
    int landings = 0;
    for (auto& e : host->app().events().captured())
        if (e["event"] == "rumble") {
            EXPECT_GT(e["ms"].get<int>(), 0);
            // The comparison yields a bool, so a landing adds 1 and a rumble for another reason
            // adds 0.
            landings += e["why"] == "landing";
        }
    EXPECT_GT(landings, 0);
    // Ties the log to the device: each rumble event must match one rumble sent to the pad, with
    // none missing on either side.
    EXPECT_EQ(host->input()->rumbleCount(), int(std::count_if(host->app().events().captured().begin(),
                                                               host->app().events().captured().end(),
                                                               [](auto& e) { return e["event"] == "rumble"; })));
}

TEST_F(Desktop, HelpListsTheBindingsAsTheyAreNowOnEveryScreen) {
    app::HelpOverlay& help = *game->host->help();
    // Rebound before the list opens, so a list built from the default keys would fail below.
    input().bindings().BindKey(std::string(action::Nitro), "M");
    Key("F1");
    ASSERT_TRUE(help.visible());
    bool nitro = false;
    for (auto& r : help.Rows())
        if (r.action == "Nitro") {
            nitro = true;
            EXPECT_EQ(r.keys, "M");
            // Only the key was changed, so the pad column still shows the two default buttons.
            EXPECT_EQ(r.pad, "A, X");
        }
    EXPECT_TRUE(nitro);
    Key("Escape");  // closes the list, and is not also the back key of the title screen
    EXPECT_FALSE(help.visible());
    // A back press that got through to the title screen would have left a toast event here.
    EXPECT_TRUE(game->EventsNamed("toast").empty());

    // In a race the list pauses it first; the pad's Back opens it too.
    PlayUntilGo();
    input().InjectButton(engine::PadButton::Back, true);
    game->Step();
    input().InjectButton(engine::PadButton::Back, false);
    game->Step();
    EXPECT_TRUE(help.visible());
    EXPECT_TRUE(gc().isGamePaused());
    Key("F1");
    EXPECT_FALSE(help.visible());
    // Closing the list does not resume the race; it stays paused until the player unpauses it.
    EXPECT_TRUE(gc().isGamePaused());
}

TEST_F(Desktop, ControlsScreenBindsPadInputsPerModelAndResets) {
    input().InjectPad("Pad One", true);
    game->Step();
    ASSERT_TRUE(Click(command::ToControls));
    ASSERT_TRUE(Click("bindPad:nitro"));
    game->Step();
    Key("N");  // a key is not a pad input: still waiting
    auto* screen = game->Screen(screen::Controls)->GetComponent<ControlsScreen>();
    EXPECT_EQ(screen->capturing, "nitro");
    input().InjectButton(engine::PadButton::Y, true);
    game->Step();
    input().InjectButton(engine::PadButton::Y, false);
    game->Step();
    EXPECT_EQ(screen->capturing, "");
    auto& b = input().bindings();
    // The capture replaces the buttons for the connected model: Pad One now has Y alone, while Pad
    // Two still gets the defaults A and X.
    EXPECT_EQ(b.Pad("nitro", "Pad One"), std::vector{engine::PadInput::Of(engine::PadButton::Y)});
    EXPECT_EQ(b.Pad("nitro", "Pad Two"), (std::vector{engine::PadInput::Of(engine::PadButton::A),
                                                       engine::PadInput::Of(engine::PadButton::X)}));
    EXPECT_TRUE(game->Shown(screen::Controls));  // the press went to the binding, not the menus

    ASSERT_TRUE(Click("bindKey:throttle"));
    game->Step();
    Key("Escape");  // cancels, and is not the back key
    EXPECT_EQ(screen->capturing, "");
    EXPECT_EQ(b.Keys("throttle"), (std::vector<std::string>{"Up", "W"}));
    EXPECT_NE(game->host->os()->toastText(), "Tap again to exit");

    ASSERT_TRUE(Click(ControlsScreen::kReset));
    // After the reset, a lookup for the model gives the same result as one without a model.
    EXPECT_EQ(b.Pad("nitro", "Pad One"), b.Pad("nitro"));
}

TEST_F(Desktop, TheCursorHidesWhileDrivingOnly) {
    app::WindowConventions& window = *game->host->window();
    game->Step();
    EXPECT_FALSE(window.cursorHidden());
    PlayUntilGo();
    game->Step();
    EXPECT_TRUE(window.cursorHidden());
    input().InjectFocus(false);  // the window in the background: the race stands still
    game->Step(2);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_FALSE(window.cursorHidden());
    input().InjectFocus(true);
    game->Step(2);
    EXPECT_TRUE(window.cursorHidden());
    Key("P");
    EXPECT_TRUE(gc().isGamePaused());
    EXPECT_FALSE(window.cursorHidden());
}
