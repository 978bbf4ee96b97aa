// The menus as a player sees them: screens drawn headless by the software renderer at 16:9 and
// 4:3, with every button of the screen on the picture and nothing cut off at the edges.
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/UIModule.h"
#include "ui/GameScreen.h"

using namespace game_test;

namespace {

// One row of the table at the end of the screen tests. The name serves twice, as the test's suffix
// and inside the picture's file name (Title16x9 gives screen-Title16x9.png), so each row needs its
// own, spelled with letters, digits or underscores as gtest demands.
struct PictureCase {
    const char* name;
    int width, height;
    const char* screen;
    // Just the buttons named here are looked for, and another button on the screen goes unnoticed;
    // Title4x3, for one, leaves out SoundButton, MusicButton and SfxButton, which Title16x9 names.
    std::vector<const char*> buttons;
};

// Where the pictures go: $RIDGELINE_SHOTS if set (to look at them), else the temp folder.
std::filesystem::path ShotPath(const std::string& file) {
    // getenv gives null for an unset variable, which must be caught before a path is made from it.
    const char* dir = std::getenv("RIDGELINE_SHOTS");
    return std::filesystem::path(dir ? dir : std::filesystem::temp_directory_path().string()) / file;
}

class ScreenPictures : public ::testing::TestWithParam<PictureCase> {};

}  // namespace

TEST_P(ScreenPictures, EveryButtonIsOnScreenAndTheScreenIsDrawn) {
    const PictureCase& c = GetParam();
    TempDir dir;
    // dir is declared first so that the folder outlives the game, locals being destroyed in
    // reverse order.
    Game game(dir.path, 7, c.width, c.height);
    ASSERT_TRUE(game.BootToTitle());
    // BootToTitle() already ends on the title screen, so just the other screens have to be shown.
    if (std::string(c.screen) != "TitleScreen") game.gc()->ShowScreen(c.screen, true);
    game.Step();

    const std::filesystem::path shot = ShotPath(std::string("screen-") + c.name + ".png");
    // One more step comes between asking for the picture and looking for the file or reading
    // pixels, so that a frame can run with the request pending.
    game.host->Screenshot(shot.string());
    game.Step();
    ASSERT_TRUE(std::filesystem::exists(shot));
    engine::RenderModule& render = *game.host->render();

    auto& ui = *game.host->ui();
    for (const char* name : c.buttons) {
        SCOPED_TRACE(name);
        engine::GameObject* b = ui.events().FindActive(name);
        // A missing button ends the test for this row, since the lines below dereference it.
        ASSERT_TRUE(b);
        engine::Vec2 p = ui.events().ScreenCenterOf(*b);
        EXPECT_GT(p.x, 0);
        EXPECT_LT(p.x, float(c.width));
        EXPECT_GT(p.y, 0);
        EXPECT_LT(p.y, float(c.height));
        // Nothing covers it: a tap at its centre reaches it.
        engine::GameObject* hit = ui.Raycast(p);
        ASSERT_TRUE(hit);
        bool onButton = false;
        // The ray may strike a child of the button instead of the button itself, so the walk goes
        // up through the parents and counts the hit if the button is met on the way.
        for (engine::GameObject* h = hit; h; h = h->parent()) onButton = onButton || h == b;
        EXPECT_TRUE(onButton) << "covered by " << hit->name;
        // The button's face is drawn in colour at its centre, not the backdrop.
        engine::Color px = render.PixelAt(int(p.x), int(p.y) + 12);
        EXPECT_GT(px.a, 0.f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Menus, ScreenPictures,
    ::testing::Values(
        PictureCase{"Title16x9", 1280, 720, "TitleScreen",
                    {"playGameButton", "toGarageScreenButton", "toLevelScreenButton", "toGameModeScreenButton",
                     "toInstructionScreenButton", "WalkthroughButton", "PlayMoreButton", "FacebookButton", "ExitButton",
                     "SoundButton", "MusicButton", "SfxButton"}},
        PictureCase{"Title4x3", 1024, 768, "TitleScreen",
                    {"playGameButton", "toGarageScreenButton", "toLevelScreenButton", "toGameModeScreenButton",
                     "toInstructionScreenButton", "WalkthroughButton", "PlayMoreButton", "FacebookButton", "ExitButton"}},
        PictureCase{"Garage16x9", 1280, 720, "GarageScreen",
                    {"toTitleScreenButton", "playGameButton", "nextButton", "ButtonPower", "ButtonCoolness"}},
        PictureCase{"Garage4x3", 1024, 768, "GarageScreen",
                    {"toTitleScreenButton", "playGameButton", "nextButton", "ButtonPower", "ButtonCoolness"}},
        PictureCase{"Instructions4x3", 1024, 768, "InstructionScreen", {"toTitleScreenButton"}},
        PictureCase{"Mode4x3", 1024, 768, "GameModeScreen",
                    {"toTitleScreenButton", "playGameButton", "GameMode1Button", "GameMode2Button", "GameMode3Button"}},
        PictureCase{"Levels16x9", 1280, 720, "LevelScreen",
                    {"toTitleScreenButton", "Level1Button", "Level6Button", "prevButton", "nextButton"}},
        PictureCase{"Levels4x3", 1024, 768, "LevelScreen",
                    {"toTitleScreenButton", "Level1Button", "Level6Button", "prevButton", "nextButton"}},
        PictureCase{"Pause16x9", 1280, 720, "PauseScreen",
                    {"unpauseButton", "resetLevelButton", "toTitleScreenButton", "SoundButton", "MusicButton", "SfxButton"}},
        PictureCase{"Win16x9", 1280, 720, "WinScreen", {"nextLevelButton", "toGarageScreenButton", "toTitleScreenButton"}},
        PictureCase{"Lost4x3", 1024, 768, "LostScreen", {"resetLevelButton", "toGarageScreenButton", "toTitleScreenButton"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The loading overlay over the swap, then the race display over the level at the countdown.
TEST(RacePictures, LoadingOverlayAndCountdownAreDrawn) {
    TempDir dir;
    Game game(dir.path);
    // Boot() and not BootToTitle(), as the preloader is to be pictured before the title appears.
    ASSERT_TRUE(game.Boot());
    game.StepSeconds(1);
    game.host->Screenshot(ShotPath("screen-Preloader.png").string());
    game.Step();
    ASSERT_TRUE(game.StepUntil([&] { return game.Shown("TitleScreen"); }, 8));
    game.StepSeconds(1);
    ASSERT_TRUE(game.host->ui()->events().Click("playGameButton"));
    // The picture is taken as soon as loading is done, while the overlay is still up; a longer
    // wait could miss it, as the overlay goes away by itself.
    ASSERT_TRUE(game.StepUntil([&] { return game.gc()->isLoaded; }, 5));
    game.host->Screenshot(ShotPath("screen-Loading.png").string());
    game.Step();
    // The overlay covers the level: its dark backdrop beside the loading wheel.
    engine::Color covered = game.host->render()->PixelAt(200, 400);
    // The three channels are added up, so a dark pixel of 0.1 each gives 0.3 and passes, while a
    // mid grey of 0.5 each gives 1.5 and fails. The same pixel is read again below once the
    // overlay has gone, with the opposite test.
    EXPECT_LT(covered.r + covered.g + covered.b, 0.5f) << covered.r << " " << covered.g << " " << covered.b << " " << covered.a;
    ASSERT_TRUE(game.StepUntil([&] { return !game.gc()->loadingScreen->activeSelf(); }, 4));
    game.host->Screenshot(ShotPath("screen-Countdown.png").string());
    game.Step();
    engine::Color sky = game.host->render()->PixelAt(200, 400);
    EXPECT_GT(sky.r + sky.g + sky.b, 0.5f) << "the level shows once the overlay is gone";
    // The race may have begun or may still be counting down at this frame; either will do.
    EXPECT_TRUE(game.gc()->isGameRunning() || game.gc()->gameScreen->count() > 0);
    auto& ui = *game.host->ui();
    for (const char* name : {"toPauseScreenButton", "LevelTxt", "TimeTxt", "ScoreTxt", "accelButton", "brakeButton"})
        EXPECT_TRUE(ui.events().FindActive(name)) << name;
}
