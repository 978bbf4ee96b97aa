// The first button of a screen takes the focus for a game pad; buttons marked for it take no
// part in arrow navigation; a tap leaves no focus behind without a pad.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "engine/platform/Input.h"
#include "ui/MouseOverHandler.h"

using namespace menu_test;

namespace {

class Focus : public MenuGame {
protected:
    void TearDown() override { MouseOverHandler::padConnectedForTests.reset(); }
    std::string Selected() {
        engine::GameObject* s = events().currentSelected();
        return s ? s->name : std::string();
    }
    void Key(const char* key) {
        game->host->input()->InjectKey(key, true);
        game->Step();
        game->host->input()->InjectKey(key, false);
        game->Step();
    }
};

TEST_F(Focus, APadFocusesTheFirstButtonOnTheFirstOpeningOnly) {
    MouseOverHandler::padConnectedForTests = true;
    gc().ShowScreen(screen::Garage, true);
    EXPECT_EQ(Selected(), "");
    game->Step();
    game->Step();
    EXPECT_EQ(Selected(), command::PlayGame);
    // The pad's A presses it: the race starts.
    game->host->input()->InjectButton(engine::PadButton::A, true);
    game->Step();
    game->host->input()->InjectButton(engine::PadButton::A, false);
    EXPECT_TRUE(game->FirstEvent("run_start"));

    // A second opening moves the focus no more.
    gc().ShowScreen(screen::Title, true);
    gc().ShowScreen(screen::Garage, true);
    events().SetSelected(nullptr);
    game->Step(3);
    EXPECT_EQ(Selected(), "");
}

TEST_F(Focus, WithoutAPadNothingIsFocusedAndArrowsWalkTheButtons) {
    MouseOverHandler::padConnectedForTests = false;
    Open(screen::Garage);
    game->Step(2);
    EXPECT_EQ(Selected(), "");
    Open(screen::Title);
    events().firstSelected = game->Screen(screen::Title)->FindDeep(command::PlayGame);
    Key("Down");
    EXPECT_EQ(Selected(), command::PlayGame);
    Key("Down");
    EXPECT_EQ(Selected(), command::ToLevel);
    Key("Right");
    EXPECT_EQ(Selected(), command::ToGameMode);
    // The exit button carries the handler: arrows neither reach it nor leave it.
    for (const char* k : {"Up", "Right", "Up", "Right"}) {
        Key(k);
        EXPECT_NE(Selected(), command::Exit) << k;
    }
    events().SetSelected(game->Screen(screen::Title)->FindDeep(command::Exit));
    for (const char* k : {"Left", "Down", "Up", "Right"}) {
        Key(k);
        EXPECT_EQ(Selected(), command::Exit) << k;
    }
    // A tap on a button carrying the handler leaves no focus behind.
    auto* h = game->Screen(screen::Title)->FindDeep(command::PlayGame)->GetComponent<MouseOverHandler>();
    events().SetSelected(&h->gameObject());
    h->OnPointerClick({});
    EXPECT_EQ(Selected(), "");
}

TEST_F(Focus, TheBackKeyLeadsBackFromEveryMenuScreen) {
    for (const char* s : {screen::Garage, screen::GameMode, screen::Level, screen::Instruction}) {
        Open(s);
        Key("Escape");
        EXPECT_EQ(game->ShownScreens(), std::vector<std::string>{screen::Title}) << s;
    }
    // The pad's B does the same; nothing asked to quit on the way.
    Open(screen::Garage);
    game->host->input()->InjectButton(engine::PadButton::B, true);
    game->Step();
    game->host->input()->InjectButton(engine::PadButton::B, false);
    game->Step();
    EXPECT_TRUE(game->Shown(screen::Title));
    EXPECT_TRUE(game->EventsNamed("toast").empty());
    EXPECT_FALSE(game->app().quitRequested());
    // On the title screen it is the game's: the first press warns.
    Key("Escape");
    EXPECT_EQ(game->EventsNamed("toast").size(), 1u);
}

}  // namespace
