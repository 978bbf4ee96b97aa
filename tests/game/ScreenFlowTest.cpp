// Start-up through the preloader, the menu commands sent by the buttons, the back key's double
// press and the exit command, all through the booted game on the manual clock.
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "engine/platform/Input.h"
#include "engine/platform/OsServices.h"
#include "engine/ui/UIModule.h"
#include "publisher/Kesh_Controller.h"
#include "ui/Kesh_PreloadingScreen.h"

using namespace game_test;

namespace {

// Gives -1 for an event that never came, a time no real event has, so a comparison with an
// expected time fails instead of reading an empty optional.
double TimeOf(const std::optional<nlohmann::json>& e) { return e ? (*e)["t"].get<double>() : -1; }

// Down and up each get a frame of their own. The game sees the key held for one frame, and the
// release lets the next call count as a new press.
void PressKey(Game& game, const char* key) {
    game.host->input()->InjectKey(key, true);
    game.Step();
    game.host->input()->InjectKey(key, false);
    game.Step();
}

bool Click(Game& game, const std::string& name) { return game.host->ui()->events().Click(name); }

}  // namespace

// The preloader holds its logo for 3 s after the engine's splash screen, then 1 s for the
// finished dots; the title screen shows as it starts to fade, and the banner after the fade.
struct PreloaderCase {
    // Used as the end of the test's name, so it must be unique and free of spaces.
    const char* name;
    // Zero stands for a start without a splash screen; the test then never raises the splash flag.
    double splashSeconds;
    bool dunmarch;
};

class Preloader : public ::testing::TestWithParam<PreloaderCase> {
protected:
    // The flag is static and outlives the game of each case. It is put back here, not at the end
    // of the test body, because TearDown also runs when an ASSERT has left the body early.
    void TearDown() override { Kesh::Kesh_Controller::isDunmarch = true; }
};

TEST_P(Preloader, HoldsTheLogoThenHandsOverToTheTitleScreen) {
    const PreloaderCase& c = GetParam();
    TempDir dir;
    Game game(dir.path);
    // Set before Boot, so that the preloader already finds it when it picks one of its two logos.
    Kesh::Kesh_Controller::isDunmarch = c.dunmarch;  // the brand of this build
    // The test plays the engine's part: it raises the flag here and lowers it once the splash time
    // has been stepped through.
    game.app().splashScreenShowing = c.splashSeconds > 0;
    ASSERT_TRUE(game.Boot());
    game.Step();
    auto* pre = game.app().scenes().Find("Preloader")->GetComponent<Kesh::Kesh_PreloadingScreen>();
    ASSERT_TRUE(pre);
    // All expected times are counted from here, the clock after the first step.
    const double firstFrame = engine::Time::time();
    EXPECT_EQ(pre->preloaderDunmarch->gameObject().activeSelf(), c.dunmarch);
    EXPECT_EQ(pre->preloaderOstrel->gameObject().activeSelf(), !c.dunmarch);
    EXPECT_FALSE(pre->version->text.empty());
    game.StepSeconds(c.splashSeconds);
    game.app().splashScreenShowing = false;

    // Ten seconds leave room for the longest case: 1.5 s of splash, 4 s of logo and dots and 0.5 s
    // of fade make 6 s.
    ASSERT_TRUE(game.StepUntil([&] { return !game.app().scenes().Find("Preloader", true); }, 10));
    // Has to come before the upper bound below, which the -1 of a missing event would meet.
    ASSERT_TRUE(game.FirstEvent("scene_loaded", "name", "MainMenuMobile"));
    // The menu scene is loaded at the very start, behind the logo, and not when the preloader
    // ends.
    EXPECT_LT(TimeOf(game.FirstEvent("scene_loaded", "name", "MainMenuMobile")), firstFrame + 0.1);
    const double splashEnd = firstFrame + c.splashSeconds;
    const double title = TimeOf(game.FirstEvent("screen", "name", "TitleScreen"));
    // Without a splash the title is due 4 s after the first frame, with the 1.5 s splash after 5.5
    // s. Time moves in whole frames, so each wait may end slightly late; the tolerance allows two
    // and a half frames.
    EXPECT_NEAR(title, splashEnd + 3.0 + 1.0, 2.5 * kFrame);
    const double banner = TimeOf(game.FirstEvent("banner", "visible", true));
    EXPECT_NEAR(banner, title + 0.5, 2.5 * kFrame);
    EXPECT_EQ(game.ShownScreens(), std::vector<std::string>{"TitleScreen"});
    EXPECT_TRUE(Kesh::Kesh_Controller::instance->googleAds.bannerViewVisible);
}

INSTANTIATE_TEST_SUITE_P(StartUp, Preloader,
                         ::testing::Values(PreloaderCase{"NoSplash", 0, true}, PreloaderCase{"Splash", 1.5, true},
                                           PreloaderCase{"SecondBrand", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class Menus : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<Game>(dir.path);
        ASSERT_TRUE(game->BootToTitle());
        // Reports success without opening anything, so the link tests go on as if the page had
        // opened.
        game->host->os()->urlOpener = [](const std::string&) { return true; };  // no browser in tests
        // Drops the events of start-up, so the counts in the tests below start from zero.
        game->app().events().ClearCaptured();
    }
    // Declared before the game because members are destroyed in reverse order: the folder must
    // outlast the game that uses it.
    TempDir dir;
    std::unique_ptr<Game> game;
};

TEST_F(Menus, ButtonsOpenTheirScreensAndComeBackToTheTitle) {
    const std::pair<const char*, const char*> routes[] = {
        {"toGarageScreenButton", "GarageScreen"},
        {"toGameModeScreenButton", "GameModeScreen"},
        {"toLevelScreenButton", "LevelScreen"},
        {"toInstructionScreenButton", "InstructionScreen"},
    };
    for (auto [button, screen] : routes) {
        SCOPED_TRACE(button);
        // The amount grows on each route, so a value left in the store by an earlier save cannot
        // satisfy the check below.
        game->gc()->totalMoney += 10;  // bought in the garage: stored at the next screen change
        ASSERT_TRUE(Click(*game, button));
        game->Step();
        EXPECT_EQ(game->ShownScreens(), std::vector<std::string>{screen});
        EXPECT_EQ(game->store().GetInt("totalMoney"), game->gc()->totalMoney);
        ASSERT_TRUE(Click(*game, "toTitleScreenButton"));
        game->Step();
        EXPECT_EQ(game->ShownScreens(), std::vector<std::string>{"TitleScreen"});
    }
    auto commands = game->EventsNamed("command");
    // Four routes, each with one click out and one back. ASSERT, because the next lines index the
    // list.
    ASSERT_EQ(commands.size(), 8u);
    EXPECT_EQ(commands[0]["name"], "toGarageScreenButton");
    EXPECT_EQ(commands[1]["name"], "toTitleScreenButton");
    // One save for each screen change, the way back to the title included.
    EXPECT_EQ(game->EventsNamed("save").size(), 8u);
}

TEST_F(Menus, LinkButtonsOpenTheBrandsPages) {
    for (const char* b : {"WalkthroughButton", "PlayMoreButton", "FacebookButton"}) ASSERT_TRUE(Click(*game, b));
    auto urls = game->EventsNamed("open_url");
    ASSERT_EQ(urls.size(), 3u);
    EXPECT_EQ(urls[0]["url"],
              "https://www.dunmarchgames.com/games/walkthrough/ridgeline-rally.html?utm_source=mobile&utm_medium=game"
              "&utm_content=walkthrough&utm_campaign=RidgelineRally");
    EXPECT_EQ(urls[1]["url"], "market://search?q=pub:DunmarchGames");
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // page itself open.
    EXPECT_EQ(urls[2]["url"].get<std::string>().rfind("fb://page/", 0), 0u);
    // The store and social links need a phone: the desktop says so in the game's words.
    auto toasts = game->EventsNamed("toast");
    // Three links but two notices: the walkthrough is an ordinary web page and opens on the
    // desktop without one.
    ASSERT_EQ(toasts.size(), 2u);
    for (const auto& t : toasts) EXPECT_EQ(t["text"], "This link opens on phones only");
    EXPECT_EQ(game->ShownScreens(), std::vector<std::string>{"TitleScreen"});
}

TEST_F(Menus, AnUnknownCommandOnlyClicks) {
    // The second name is no name at all; it has to be treated like an unknown one.
    for (const std::optional<std::string>& name : {std::optional<std::string>("NoSuchButton"), std::optional<std::string>()}) {
        // Counted before each click, since the point is that this click adds no save.
        const size_t saves = game->EventsNamed("save").size();
        game->gc()->OnClickBtnName(name);
        EXPECT_TRUE(game->app().scenes().Find("TempAudio"));
        EXPECT_EQ(game->ShownScreens(), std::vector<std::string>{"TitleScreen"});
        EXPECT_EQ(game->EventsNamed("save").size(), saves);
    }
    // The click's object goes once the click has played.
    game->StepSeconds(0.5);
    EXPECT_FALSE(game->app().scenes().Find("TempAudio"));
}

TEST_F(Menus, BackKeyTwiceWithinTwoSecondsQuits) {
    PressKey(*game, "Escape");
    auto toast = game->FirstEvent("toast");
    ASSERT_TRUE(toast);
    EXPECT_EQ((*toast)["text"], "Tap again to exit");
    EXPECT_FALSE(game->app().quitRequested());

    // Too late for the second press: it only shows the notice again.
    game->StepSeconds(2.2);
    PressKey(*game, "Escape");
    EXPECT_EQ(game->EventsNamed("toast").size(), 2u);
    EXPECT_FALSE(game->app().quitRequested());

    // Measured from the second press, so the third falls within its two seconds and quits.
    game->StepSeconds(1.5);
    // Changed just before the last press: finding 777 in the store shows that quitting itself
    // saved.
    game->gc()->totalMoney = 777;
    PressKey(*game, "Escape");
    EXPECT_TRUE(game->app().quitRequested());
    EXPECT_EQ(game->store().GetInt("totalMoney"), 777);
    auto quit = game->FirstEvent("quit");
    ASSERT_TRUE(quit);
    // The back key leaves through the same command as the exit button, so both share its save.
    EXPECT_TRUE(game->FirstEvent("command", "name", "ExitButton"));
}

TEST_F(Menus, ExitButtonSavesAndQuits) {
    game->gc()->totalMoney = 4200;
    game->gc()->ownedCars[3] = 1;
    ASSERT_TRUE(Click(*game, "ExitButton"));
    EXPECT_TRUE(game->app().quitRequested());
    std::vector<std::string> order;
    for (auto& e : game->Events())
        if (e["event"] == "save" || e["event"] == "quit") order.push_back(e["event"]);
    // Exactly one save and then the quit; a second save or the reverse order would fail.
    EXPECT_EQ(order, (std::vector<std::string>{"save", "quit"}));
    // A fresh store on the same file sees the saved values: they are on disk.
    auto reopened = engine::KeyValueStore::Open(game->store().File());
    EXPECT_EQ(reopened->GetInt("totalMoney"), 4200);
}
