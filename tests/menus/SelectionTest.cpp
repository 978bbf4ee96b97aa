// The level and mode screens through the booted game: the page of the current level, locks,
// paging and its slides, starting a level from its button, and the mode locks.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/GameModeButton.h"
#include "ui/LevelScreen.h"
#include "ui/LevelScreenButton.h"

using namespace menu_test;

namespace {

// Drives the level and mode screens as a player would: a test sets the progress in the controller,
// opens a screen, taps buttons by name and reads back the components, the controller and the
// logged events. The progress has to be set before Open, because the screens work out their page
// and locks from it when shown. Helpers turn a level or mode number into its button, and ModeLocks
// runs one test over several states of progress.
class Selection : public MenuGame {
protected:
    LevelScreen& levels() { return *game->Screen(screen::Level)->GetComponent<LevelScreen>(); }
    engine::GameObject* Page(int p) { return Find(screen::Level, "Page" + std::to_string(p)); }
    // Six levels share a page and button names repeat from page to page, so the page is looked up
    // first. Level 7 is on page (7 + 5) / 6 = 2 as Level1Button; level 12 is on page 17 / 6 = 2 as
    // Level6Button. Null when the page or the button is not found.
    LevelScreenButton* Level(int level) {
        engine::GameObject* page = Page((level + 5) / 6);
        engine::GameObject* b = page ? page->FindDeep("Level" + std::to_string((level - 1) % 6 + 1) + "Button") : nullptr;
        return b ? b->GetComponent<LevelScreenButton>() : nullptr;
    }
    GameModeButton* Mode(int nr) { return On<GameModeButton>(screen::GameMode, "GameMode" + std::to_string(nr) + "Button"); }
};

TEST_F(Selection, OpensOnThePageOfTheCurrentLevel) {
    gc().currentLevel = 7;
    gc().selectableLevels = 7;
    // Set to a mode that level 7 does not allow yet, so that the fallback to Race further down is
    // a visible change.
    gc().gameMode = gameModes::Time;
    Open(screen::Level);
    EXPECT_EQ(levels().visibleScreen, 2);
    EXPECT_EQ(levels().totalScreens, 5);
    EXPECT_EQ(levels().pageTxt->text, "PAGE 2 / 5");
    EXPECT_TRUE(Page(2)->activeSelf());
    EXPECT_FALSE(Page(1)->activeSelf());
    EXPECT_EQ(Page(2)->GetComponent<engine::RectTransform>()->anchoredPosition, engine::Vec2(0, 0));
    EXPECT_EQ(Level(7)->nr, 7);
    EXPECT_EQ(Level(7)->levelTxt->text, "7");
    EXPECT_EQ(Level(7)->levelTxt->color, Level(7)->selected);
    EXPECT_FALSE(Level(7)->lockImg->activeSelf());
    // The rest of page 2 lies beyond selectableLevels: the lock takes the place of the number.
    for (int l = 8; l <= 12; ++l) {
        EXPECT_TRUE(Level(l)->lockImg->activeSelf()) << l;
        EXPECT_FALSE(Level(l)->levelTxt->gameObject().activeSelf()) << l;
    }
    // Level 7 is not completed: Time and Score are locked and the mode falls back to Race.
    Open(screen::GameMode);
    for (int m : {2, 3}) {
        EXPECT_TRUE(Mode(m)->lockImg->activeSelf());
        EXPECT_FALSE(Mode(m)->iconImg->activeSelf());
    }
    EXPECT_EQ(gc().gameMode, gameModes::Race);
    // Click reports that the tap reached the button, not that the button acted on it: a locked
    // mode still returns true, but changes no mode and logs no event.
    ASSERT_TRUE(Click("GameMode2Button"));
    EXPECT_EQ(gc().gameMode, gameModes::Race);
    EXPECT_TRUE(game->EventsNamed("mode").empty());
}

struct ModeCase {
    const char* name;
    int currentLevel, selectableLevels;
    bool done, open;
};

class ModeLocks : public Selection, public ::testing::WithParamInterface<ModeCase> {};

// A level counts as completed when a higher one is selectable (6 < 7) or when done is set. The
// last level needs the flag: at 30 of 30 no higher level can show that it was finished.
TEST_P(ModeLocks, TimeAndScoreOpenOnCompletedLevels) {
    const ModeCase& c = GetParam();
    gc().currentLevel = c.currentLevel;
    gc().selectableLevels = c.selectableLevels;
    gc().done = c.done;
    Open(screen::GameMode);
    for (int m : {2, 3}) EXPECT_EQ(Mode(m)->IsOpen(), c.open) << m;
    EXPECT_TRUE(Mode(1)->IsOpen());
    ASSERT_TRUE(Click("GameMode3Button"));
    EXPECT_EQ(gc().gameMode, c.open ? gameModes::Score : gameModes::Race);
    game->Step();
    // The highlight follows the mode in force, so a refused tap leaves it on button 1.
    EXPECT_EQ(Mode(3)->selectedImg->color, c.open ? Mode(3)->selected : Mode(3)->normal);
    EXPECT_EQ(Mode(1)->selectedImg->color, c.open ? Mode(1)->normal : Mode(1)->selected);
}

INSTANTIATE_TEST_SUITE_P(Levels, ModeLocks,
                         ::testing::Values(ModeCase{"Level7Of7", 7, 7, false, false},
                                           ModeCase{"Level6Of7", 6, 7, false, true},
                                           ModeCase{"LastLevelDone", 30, 30, true, true},
                                           ModeCase{"LastLevelNotDone", 30, 30, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Selection, PagingStopsAtTheEnds) {
    gc().selectableLevels = 30;
    gc().currentLevel = 30;
    Open(screen::Level);
    EXPECT_EQ(levels().visibleScreen, 5);
    EXPECT_FALSE(levels().nextButton->interactable);
    EXPECT_TRUE(levels().prevButton->interactable);
    // The result is not asserted, since the button is disabled here; what counts is that the page
    // stays at 5 and does not wrap to 1.
    Click("nextButton");
    EXPECT_EQ(levels().visibleScreen, 5);
    gc().currentLevel = 3;
    Open(screen::Level);
    EXPECT_FALSE(levels().prevButton->interactable);
    EXPECT_TRUE(levels().nextButton->interactable);
}

TEST_F(Selection, NextThenPreviousWithinTheSlideEndsOnTheFirstPage) {
    Open(screen::Level);
    ASSERT_TRUE(Click("nextButton"));
    // Short enough to catch the slide halfway: the old page must stay active until it has left, so
    // both pages are on at once.
    game->StepSeconds(0.4);
    EXPECT_TRUE(Page(1)->activeSelf());  // still sliding out
    EXPECT_TRUE(Page(2)->activeSelf());
    // Turning back in mid-slide must not let the first slide's end hide page 1 or leave it off its
    // place. The 1.3 seconds that follow give the slides time to finish.
    ASSERT_TRUE(Click("prevButton"));
    game->StepSeconds(1.3);
    EXPECT_EQ(levels().visibleScreen, 1);
    EXPECT_TRUE(Page(1)->activeSelf());
    EXPECT_EQ(Page(1)->GetComponent<engine::RectTransform>()->anchoredPosition, engine::Vec2(0, 0));
    EXPECT_FALSE(Page(2)->activeSelf());
    auto pages = game->EventsNamed("page");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0]["visibleScreen"], 2);
    EXPECT_EQ(pages[1]["visibleScreen"], 1);
}

TEST_F(Selection, ALockedLevelIgnoresItsButton) {
    Open(screen::Level);
    game->StepSeconds(1);  // the clicks that opened the screen have died away
    // Starting from zero makes the count after the tap meaningful: an older click sound still
    // alive would hide the difference.
    ASSERT_EQ(TempAudios(), 0u);
    ASSERT_TRUE(Click("Level2Button"));
    EXPECT_EQ(TempAudios(), 0u);  // no click sound
    EXPECT_EQ(gc().currentLevel, 1);
    EXPECT_FALSE(game->FirstEvent("run_start"));
    EXPECT_TRUE(game->Shown(screen::Level));
}

TEST_F(Selection, AnOpenLevelStartsFromItsButton) {
    gc().selectableLevels = 3;
    // Levels 2 and 3 are both on page 1, so the tap finds its button without paging, and the
    // change from 3 to 2 can come from the tap alone.
    gc().currentLevel = 3;
    Open(screen::Level);
    ASSERT_TRUE(Click("Level2Button"));
    EXPECT_EQ(gc().currentLevel, 2);
    auto start = game->FirstEvent("run_start");
    ASSERT_TRUE(start);
    EXPECT_EQ((*start)["level"], 2);
    ASSERT_TRUE(game->FirstEvent("level_chosen", "level", 2));
    EXPECT_EQ(gc().lastCurrentLevel, 2);
}

}  // namespace
