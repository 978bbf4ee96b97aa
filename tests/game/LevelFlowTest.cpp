// A level attempt through the whole game: the loading overlay, the cars at the start, the
// countdown, the end of the run and its results, pause, an abandoned run and the focus.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "GameTestSupport.h"
#include "audio/SoundManagerKesh.h"
#include "content/ContentLibrary.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/ui/UIModule.h"
#include "ghost/GhostMovementRecordController.h"
#include "publisher/Kesh_Controller.h"
#include "ui/GameScreen.h"
#include "ui/LoadingScreen.h"
#include "vehicle/CarController.h"

using namespace game_test;

namespace {

// Plays level attempts through the booted game by clicking buttons by name, stepping frames of
// 1/60 s and reading the screens, the controller and the event log. An attempt goes from the click
// through the overlay's fade, the scene swap and the placing of the cars to the countdown, GO, a
// result or an abandoned run. Times come from the game clock, with a tolerance of a few frames.
// Two parameterised suites boot a game per case: one asks for results directly without driving,
// the other varies the overlay's settings.
double T(const nlohmann::json& e) { return e["t"].get<double>(); }

class LevelFlow : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<Game>(dir.path);
        ASSERT_TRUE(game->BootToTitle());
        game->app().events().ClearCaptured();
    }

    GameController& gc() { return *game->gc(); }
    // Two things share one name: the controller's loadingScreen is the game object, and the
    // component's own loadingScreen is the part whose alpha fades.
    LoadingScreen& overlay() { return *gc().loadingScreen->GetComponent<LoadingScreen>(); }
    GameScreen& hud() { return *gc().gameScreen; }
    bool Click(const std::string& name) { return game->host->ui()->events().Click(name); }

    // From the title screen to "GO" of level 1.
    void PlayUntilGo() {
        ASSERT_TRUE(Click("playGameButton"));
        ASSERT_TRUE(game->StepUntil([&] { return gc().gameRunning; }, 12)) << "no GO";
    }

    TempDir dir;
    std::unique_ptr<Game> game;
};

}  // namespace

TEST_F(LevelFlow, PlayLoadsLevelOneWithTheCarsAndStartsTheCountdown) {
    ASSERT_TRUE(Click("playGameButton"));
    // No frame has run since the click, so the run start must be logged within the click itself.
    auto start = game->FirstEvent("run_start");
    ASSERT_TRUE(start);
    EXPECT_EQ((*start)["level"], 1);
    EXPECT_EQ((*start)["mode"], "Race");
    EXPECT_EQ((*start)["car"], 1);
    const double t0 = T(*start);

    // The overlay fades in over the title screen before anything is swapped.
    ASSERT_TRUE(gc().loadingScreen->activeSelf());
    game->StepSeconds(0.25);
    // The fade takes 0.5 s, so 0.25 s is halfway. One frame moves alpha by about 0.033, which
    // makes the tolerance a little over two frames.
    EXPECT_NEAR(overlay().loadingScreen->alpha, 0.5f, 0.08f);
    EXPECT_TRUE(game->Shown("TitleScreen"));
    ASSERT_TRUE(game->StepUntil([&] { return bool(game->FirstEvent("scene_loaded", "name", "Level1")); }, 2));
    // The swap comes at the end of the fade, when the overlay covers the screen and the player
    // cannot see the change.
    EXPECT_NEAR(T(*game->FirstEvent("scene_loaded", "name", "Level1")), t0 + 0.5, 3 * kFrame);
    // The main scene is gone, yet the controller and its screens go on working because they
    // survive scene changes.
    EXPECT_FALSE(game->app().scenes().GetSceneByName("MainMenuMobile"));
    EXPECT_EQ(game->ShownScreens(), std::vector<std::string>{"GameScreen"});
    EXPECT_FLOAT_EQ(overlay().loadingScreen->alpha, 1.f);

    ASSERT_TRUE(game->StepUntil([&] { return gc().isLoaded; }, 5));
    auto placed = game->EventsNamed("car_placed");
    ASSERT_EQ(placed.size(), 6u);
    engine::GameObject* marker = game->app().scenes().Find("StartPosition", true);
    ASSERT_TRUE(marker);
    // The player stands exactly at the marker, and the bots are measured from it.
    const float x0 = marker->transform.position().x;
    std::set<int> models, slots, offsets;
    for (auto& e : placed) {
        if (e["type"] == "Player") {
            EXPECT_EQ(e["car"], 1);
            EXPECT_EQ(e["slot"], 5);
            EXPECT_FLOAT_EQ(e["x"].get<float>(), x0);
            continue;
        }
        EXPECT_EQ(e["type"], "Bot");
        // The sets drop duplicates, so five entries from five bots mean that no two share a model,
        // slot or position.
        models.insert(e["car"].get<int>());
        slots.insert(e["slot"].get<int>());
        offsets.insert(int(std::lround(e["x"].get<float>() - x0)));
    }
    EXPECT_EQ(models.size(), 5u);
    // Model 1 is the player's car, and no bot may drive it.
    EXPECT_EQ(models.count(1), 0u);
    // A std::set is sorted, so its first and last entries are the lowest and highest model; bots
    // use 2 to 9.
    EXPECT_GE(*models.begin(), 2);
    EXPECT_LE(*models.rbegin(), 9);
    EXPECT_EQ(slots, (std::set<int>{0, 1, 2, 3, 4}));
    // The bots line up ahead of the marker along x, 10 units apart, rounded here so that the set
    // can compare whole numbers.
    EXPECT_EQ(offsets, (std::set<int>{10, 20, 30, 40, 50}));
    // The cars stand in the level, each with its model and slot.
    int cars = 0;
    for (auto& root : game->app().scenes().GetSceneByName("Level1")->roots())
        for (auto* c : root->GetComponentsInChildren<engine::Component>())
            if (auto* slot = dynamic_cast<CarController*>(c)) {
                ++cars;
                // Slot 5 belongs to the player and to no bot, so the two sides must agree for each
                // of the six cars.
                EXPECT_EQ(slot->carType == carTypes::Player, slot->botNr == 5);
            }
    EXPECT_EQ(cars, 6);

    // The overlay holds until its minimum time has passed, then starts the countdown.
    ASSERT_TRUE(game->StepUntil([&] { return bool(game->FirstEvent("countdown_start")); }, 5));
    const double countdown = T(*game->FirstEvent("countdown_start"));
    // Whichever is later counts: the end of the loading, about two frames after the swap at 0.5 s,
    // or the overlay's minimum time measured from the click.
    EXPECT_NEAR(countdown, t0 + std::max(0.5 + 2 * kFrame, double(overlay().loaderDurationMax)), 3 * kFrame);
    EXPECT_EQ(hud().countDownTxt->text, "3");
    EXPECT_FALSE(gc().isGameRunning());
    game->StepSeconds(0.25);
    // The overlay fades out over 0.5 s as well, so after 0.25 s alpha is near 0.5; the wide range
    // allows for frame steps.
    EXPECT_GT(overlay().loadingScreen->alpha, 0.3f);
    EXPECT_LT(overlay().loadingScreen->alpha, 0.7f);
    ASSERT_TRUE(game->StepUntil([&] { return !gc().loadingScreen->activeSelf(); }, 1));
    EXPECT_NEAR(engine::Time::time(), countdown + 0.5, 3 * kFrame);

    ASSERT_TRUE(game->StepUntil([&] { return gc().gameRunning; }, 4));
    // The three seconds run from the start of the countdown and not from the end of the fade, so
    // the first half second is counted under the overlay.
    EXPECT_NEAR(engine::Time::time(), countdown + 3, 3 * kFrame);
    EXPECT_EQ(hud().countDownTxt->text, "GO");
    EXPECT_TRUE(gc().isGameRunning());
}

TEST_F(LevelFlow, AWinShowsTheWinScreenAfterTheDelayAndUnlocksTheNextLevel) {
    PlayUntilGo();
    const double won = engine::Time::time();
    gc().LevelPass(2);
    // The run ended with LevelPass, so this call must not turn the win into a loss, pay a second
    // time or log another end.
    gc().GameOver(0.5f);  // a later report changes nothing
    EXPECT_FALSE(gc().isGameRunning());
    EXPECT_TRUE(gc().isGameEnded());
    // The result comes 2 s after the win: nothing may show at 1.9 s, and the next wait allows up
    // to 2.4 s.
    game->StepSeconds(1.9);
    EXPECT_FALSE(game->Shown("WinScreen"));
    ASSERT_TRUE(game->StepUntil([&] { return game->Shown("WinScreen"); }, 0.5));
    EXPECT_NEAR(engine::Time::time(), won + 2, 2 * kFrame);
    // A win pays 500 times the level, so level 1 gives 500.
    EXPECT_EQ(gc().totalMoney, 500);
    EXPECT_EQ(gc().selectableLevels, 2);
    EXPECT_EQ(gc().currentLevel, 2);
    EXPECT_EQ(game->store().GetInt("selectableLevels"), 2);
    auto end = game->EventsNamed("run_end");
    // A single entry shows that the second report was not logged as another end of the run.
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0]["win"], true);
    EXPECT_EQ(end[0]["level"], 1);
    EXPECT_EQ(end[0]["totalMoney"], 500);
    EXPECT_TRUE(Kesh::Kesh_Controller::instance->googleAds.bannerViewVisible);

    // The next level replaces the one that was current.
    ASSERT_TRUE(Click("nextLevelButton"));
    ASSERT_TRUE(game->StepUntil([&] { return bool(game->FirstEvent("scene_loaded", "name", "Level2")); }, 3));
    EXPECT_FALSE(game->app().scenes().GetSceneByName("Level1"));
    // The persistent scene is not counted here, so one loaded scene means that level 2 stands
    // alone.
    EXPECT_EQ(game->app().scenes().loadedScenes().size(), 1u);
}

TEST_F(LevelFlow, SecondPlacePaysHalfTheLevelAmount) {
    PlayUntilGo();
    // The place decides the payment, so it is set before the run is reported over.
    gc().playerPlace = 2;
    gc().GameOver(2);
    ASSERT_TRUE(game->StepUntil([&] { return game->Shown("LostScreen"); }, 3));
    // Half of level 1's 500. A lost run pays for the place but neither moves to the next level nor
    // unlocks it.
    EXPECT_EQ(gc().totalMoney, 250);
    EXPECT_EQ(gc().currentLevel, 1);
    EXPECT_EQ(gc().selectableLevels, 1);
}

TEST_F(LevelFlow, PauseFreezesTheRunAndLeavingItAbandonsTheRun) {
    PlayUntilGo();
    game->StepSeconds(1);
    ASSERT_TRUE(Click("toPauseScreenButton"));
    EXPECT_TRUE(gc().isGamePaused());
    EXPECT_FALSE(gc().isGameRunning());
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    // The race screen stays shown beneath the pause screen; just its touch controls are hidden.
    EXPECT_EQ(game->ShownScreens(), (std::vector<std::string>{"GameScreen", "PauseScreen"}));
    EXPECT_FALSE(hud().mobileControls->activeSelf());
    EXPECT_TRUE(Kesh::Kesh_Controller::instance->googleAds.bannerViewVisible);
    EXPECT_EQ(SoundManagerKesh::instance->audioMixer->currentSnapshot()->name(), "SoundOff");
    const double frozen = engine::Time::time();
    const float clock = hud().gameTime();
    // These 180 frames do run, but with a time scale of 0 the game clock adds nothing, so the
    // values can be compared exactly.
    game->StepSeconds(3);
    EXPECT_EQ(engine::Time::time(), frozen);
    EXPECT_EQ(hud().gameTime(), clock);

    ASSERT_TRUE(Click("toTitleScreenButton"));
    EXPECT_TRUE(gc().isGameEnded());
    // Read through the state dump, which also lists private fields.
    EXPECT_EQ(game->State()["abandoned"], true);
    EXPECT_FALSE(gc().isGamePaused());
    EXPECT_FALSE(gc().gameRunning);
    // Leaving has to restore the time scale, or the title screen would stay frozen along with the
    // abandoned run.
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_EQ(game->ShownScreens(), std::vector<std::string>{"TitleScreen"});
    EXPECT_EQ(SoundManagerKesh::instance->audioMixer->currentSnapshot()->name(), "SoundOn");
    game->Step();
    EXPECT_GT(engine::Time::time(), frozen);
}

TEST_F(LevelFlow, RestartFromThePauseScreenRunsTheSameLevelAgain) {
    PlayUntilGo();
    ASSERT_TRUE(Click("toPauseScreenButton"));
    // Cleared before the restart so that the run start and the six cars counted below belong to
    // the second run.
    game->app().events().ClearCaptured();
    ASSERT_TRUE(Click("resetLevelButton"));
    EXPECT_EQ((*game->FirstEvent("run_start"))["level"], 1);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(gc().isGamePaused());
    ASSERT_TRUE(game->StepUntil([&] { return gc().gameRunning; }, 12)) << "no GO after the restart";
    EXPECT_EQ(game->EventsNamed("car_placed").size(), 6u);
    EXPECT_EQ(game->ShownScreens(), std::vector<std::string>{"GameScreen"});
    EXPECT_TRUE(hud().mobileControls->activeSelf());
    EXPECT_EQ(SoundManagerKesh::instance->audioMixer->currentSnapshot()->name(), "SoundOn");
}

TEST_F(LevelFlow, UnpauseResumesTheClockWhereItStopped) {
    PlayUntilGo();
    game->StepSeconds(1);
    ASSERT_TRUE(Click("toPauseScreenButton"));
    const float clock = hud().gameTime();
    game->StepSeconds(5);
    ASSERT_TRUE(Click("unpauseButton"));
    EXPECT_TRUE(gc().isGameRunning());
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_TRUE(hud().mobileControls->activeSelf());
    EXPECT_FALSE(Kesh::Kesh_Controller::instance->googleAds.bannerViewVisible);
    EXPECT_EQ(game->ShownScreens(), std::vector<std::string>{"GameScreen"});
    game->StepSeconds(0.5);
    // On a level with a time limit the clock counts down.
    const float step = content::ContentLibrary().TimeLimit(gc().currentLevel) > 0 ? -0.5f : 0.5f;
    // Half a second after resuming, the clock has moved by about 0.5 s; had it run on during the
    // pause, it would be about 5 s further off.
    EXPECT_NEAR(hud().gameTime(), clock + step, 0.05f);
}

TEST_F(LevelFlow, PausingDuringTheCountdownHoldsIt) {
    ASSERT_TRUE(Click("playGameButton"));
    ASSERT_TRUE(game->StepUntil([&] { return bool(game->FirstEvent("countdown_start")); }, 5));
    game->StepSeconds(1.2);
    // The text changes once a second, so 1.2 s in it shows 2 and 1.8 s are left.
    EXPECT_EQ(hud().countDownTxt->text, "2");
    gc().PauseGame();
    // Longer than the 1.8 s left, so a countdown that ignored the pause would have reached GO by
    // now.
    game->StepSeconds(4);
    EXPECT_EQ(hud().countDownTxt->text, "2");
    EXPECT_FALSE(gc().gameRunning);
    gc().UnpauseGame();
    // The remaining 1.8 s fit into 2.5 s, but a countdown started afresh would need 3 s and fail
    // here.
    ASSERT_TRUE(game->StepUntil([&] { return gc().gameRunning; }, 2.5));
    EXPECT_TRUE(gc().isGameRunning());
}

TEST_F(LevelFlow, TheOverlayTakesEveryTapUntilItIsGone) {
    ASSERT_TRUE(Click("playGameButton"));
    game->Step(3);
    // Click returns false when the button cannot be reached, here because the overlay lies over
    // it.
    EXPECT_FALSE(Click("toGarageScreenButton"));  // the title screen still shows under it
    ASSERT_TRUE(game->StepUntil([&] { return bool(game->FirstEvent("countdown_start")); }, 5));
    // Three frames into the fade-out the overlay is partly transparent, yet it still blocks the
    // button below.
    game->Step(3);
    EXPECT_FALSE(Click("toPauseScreenButton"));
    ASSERT_TRUE(game->StepUntil([&] { return !gc().loadingScreen->activeSelf(); }, 1));
    EXPECT_TRUE(Click("toPauseScreenButton"));
    EXPECT_TRUE(gc().isGamePaused());
}

TEST_F(LevelFlow, PauseKeysDoNothingWhileTheOverlayIsUp) {
    ASSERT_TRUE(Click("playGameButton"));
    auto& in = *game->host->input();
    const std::vector<std::function<void(bool)>> presses = {
        [&](bool d) { in.InjectKey("P", d); }, [&](bool d) { in.InjectKey("Escape", d); },
        [&](bool d) { in.InjectButton(engine::PadButton::Start, d); }};
    // Pressed while the level loads and again during the countdown under the overlay.
    for (int round = 0; round < 2; ++round) {
        // Each key gets a frame down and a frame up, so a round takes six frames, or 0.1 s, and
        // the second round ends well within the 0.5 s fade-out.
        for (auto& press : presses) {
            press(true);
            game->Step();
            press(false);
            game->Step();
            EXPECT_FALSE(gc().isGamePaused()) << "round " << round;
        }
        // Moves the first round on to the countdown. In the second round the event is already in
        // the log, so the wait returns at once.
        ASSERT_TRUE(game->StepUntil([&] { return bool(game->FirstEvent("countdown_start")); }, 5));
    }
    // Makes sure that the second round really was pressed under the overlay and not after it.
    ASSERT_TRUE(gc().loadingScreen->activeSelf());
    ASSERT_TRUE(game->StepUntil([&] { return !gc().loadingScreen->activeSelf(); }, 1));
    // Once it is gone, P pauses as before.
    in.InjectKey("P", true);
    game->Step();
    in.InjectKey("P", false);
    EXPECT_TRUE(gc().isGamePaused());
}

TEST_F(LevelFlow, FocusLossFreezesTheRunAndRegainingItRunsAtFullSpeed) {
    PlayUntilGo();
    engine::Time::SetTimeScale(0.5f);  // a slowed run (the focus comes back at normal speed)
    game->host->input()->InjectFocus(false);
    game->Step();
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_EQ(game->State()["noFocus"], true);
    // Losing the focus stops time without pausing the race, so no pause screen appears.
    EXPECT_FALSE(gc().isGamePaused());
    EXPECT_EQ(game->ShownScreens(), std::vector<std::string>{"GameScreen"});
    game->host->input()->InjectFocus(true);
    game->Step();
    // The scale goes to 1 and not back to the 0.5 set above: the earlier speed is not remembered.
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_EQ(game->State()["noFocus"], false);

    // While paused, focus changes touch nothing but the focus flag.
    gc().PauseGame();
    game->host->input()->InjectFocus(false);
    game->Step();
    game->host->input()->InjectFocus(true);
    game->Step();
    // Getting the focus back must not restart a paused race, so the scale stays 0 until the player
    // unpauses.
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_TRUE(gc().isGamePaused());
    EXPECT_EQ(game->State()["noFocus"], false);
    auto focus = game->EventsNamed("focus");
    // Two losses and two returns, logged while paused as well.
    ASSERT_EQ(focus.size(), 4u);
    EXPECT_EQ(focus[0]["has"], false);
}

TEST_F(LevelFlow, TimeModeNeedsACompletedLevelAndRacesAGhost) {
    gc().gameMode = gameModes::Time;
    ASSERT_TRUE(Click("playGameButton"));
    // Level 1 is not completed yet, so the request for a Time run falls back to a Race.
    EXPECT_EQ((*game->FirstEvent("run_start"))["mode"], "Race");
    ASSERT_TRUE(game->StepUntil([&] { return gc().isLoaded; }, 5));

    // Level 1 completed, and a new start while the overlay is still up: the load begins again.: a Time run puts the ghost beside the player and records the run.
    game->app().events().ClearCaptured();
    // With level 2 selectable, level 1 counts as completed, which is what a Time run asks for.
    gc().selectableLevels = 2;
    gc().currentLevel = 1;
    gc().gameMode = gameModes::Time;
    gc().InitiateGame(gc().currentLevel);
    EXPECT_EQ((*game->FirstEvent("run_start"))["mode"], "Time");
    // Both conditions are needed: isLoaded was already true from the first load, while the
    // countdown event can only come from the new one, as the log was cleared.
    ASSERT_TRUE(game->StepUntil([&] { return gc().isLoaded && game->FirstEvent("countdown_start"); }, 5));
    auto placed = game->EventsNamed("car_placed");
    // The player and the ghost, with no bots: a Time run is driven against a record and not
    // against a field of cars.
    ASSERT_EQ(placed.size(), 2u);
    std::set<std::string> types;
    for (auto& e : placed) types.insert(e["type"].get<std::string>());
    EXPECT_EQ(types, (std::set<std::string>{"Player", "Ghost"}));
    // No stored ghost yet: the ghost car hides and the run is recorded.
    engine::GameObject* player = game->app().scenes().Find("Car1", true);
    ASSERT_TRUE(player);
    auto* rec = player->GetComponentInChildren<GhostMovementRecordController>();
    ASSERT_TRUE(rec);
    EXPECT_TRUE(rec->running);
    engine::GameObject* ghost = game->app().scenes().Find("CarGhost1", true);
    ASSERT_TRUE(ghost);
    EXPECT_FALSE(ghost->activeSelf());
    // The position bar still has a place per race car; a slot outside it writes nothing.
    ASSERT_EQ(hud().placeBarDotPos.size(), 6u);
    hud().SetPlaceBarDotPos(6, 0.7f);
    hud().SetPlaceBarDotPos(-1, 0.7f);
    hud().SetPlaceBarDotPos(5, 0.25f);
    // Six places have the indices 0 to 5, so the writes to 6 and -1 leave no trace and the one to
    // 5 lands in the last place.
    EXPECT_EQ(hud().placeBarDotPos, (std::vector<float>{0, 0, 0, 0, 0, 0.25f}));
    EXPECT_FALSE(hud().placeBar->activeSelf());
}

// The end of a run by outcome: money paid, the level that follows, the result screen.
struct ResultCase {
    // Used as the test's name suffix, so it must be unique within the suite and made of letters
    // and digits.
    const char* name;
    bool win;
    gameModes mode;
    // The state before the result: the level just driven and the highest one that can be selected.
    int current, selectable;
    bool done;
    int place;
    bool death;
    const char* screen;
    // Expected afterwards: the money paid, starting from 0, then the level to play next and the
    // highest selectable one.
    int money, nextLevel, nextSelectable;
    bool nextDone;
};

class Results : public ::testing::TestWithParam<ResultCase> {};

TEST_P(Results, PayAndAdvanceByOutcome) {
    const ResultCase& c = GetParam();
    TempDir dir;
    Game game(dir.path);
    ASSERT_TRUE(game.BootToTitle());
    GameController& gc = *game.gc();
    // The fields are set by hand and the result is asked for directly, so no race has to be driven
    // and no delay waited for.
    gc.gameMode = c.mode;
    gc.currentLevel = c.current;
    gc.selectableLevels = c.selectable;
    gc.done = c.done;
    gc.playerPlace = c.place;
    gc.death = c.death;
    gc.totalMoney = 0;
    gc.ShowResults(c.win);
    EXPECT_EQ(game.ShownScreens(), std::vector<std::string>{c.screen});
    EXPECT_EQ(gc.totalMoney, c.money);
    EXPECT_EQ(gc.currentLevel, c.nextLevel);
    EXPECT_EQ(gc.selectableLevels, c.nextSelectable);
    EXPECT_EQ(gc.done, c.nextDone);
    // The result reaches the store at once.
    EXPECT_EQ(game.store().GetInt("currentLevel"), c.nextLevel);
    EXPECT_EQ(game.store().GetInt("totalMoney"), c.money);
    EXPECT_EQ(game.store().GetBool("done"), c.nextDone);
}

// A Race win pays 500 times the level, second place half and third place a third: level 7 gives
// 1750 and 1166. Time and Score runs pay nothing, and neither does a death, even in first place. A
// win moves on one level and unlocks it if it is new. After level 30 the first win sets done and
// stays at 30, while a later one goes back to level 1.
INSTANTIATE_TEST_SUITE_P(
    LevelEnd, Results,
    ::testing::Values(
        ResultCase{"LastLevelFirstWin", true, gameModes::Race, 30, 30, false, 1, false, "CongratulationsScreen", 15000, 30, 30, true},
        ResultCase{"LastLevelWonAgain", true, gameModes::Race, 30, 30, true, 1, false, "WinScreen", 15000, 1, 30, true},
        ResultCase{"HighestLevelWon", true, gameModes::Race, 4, 4, false, 1, false, "WinScreen", 2000, 5, 5, false},
        ResultCase{"LowerLevelWon", true, gameModes::Race, 4, 10, false, 1, false, "WinScreen", 2000, 5, 10, false},
        ResultCase{"TimeRunWonPaysNothing", true, gameModes::Time, 3, 10, false, 0, false, "WinScreen", 0, 4, 10, false},
        ResultCase{"ScoreRunOnTheLastCompleted", true, gameModes::Score, 30, 30, true, 0, false, "WinScreen", 0, 1, 30, true},
        ResultCase{"SecondPlace", false, gameModes::Race, 7, 7, false, 2, false, "LostScreen", 1750, 7, 7, false},
        ResultCase{"ThirdPlace", false, gameModes::Race, 7, 7, false, 3, false, "LostScreen", 1166, 7, 7, false},
        ResultCase{"FourthPlace", false, gameModes::Race, 7, 7, false, 4, false, "LostScreen", 0, 7, 7, false},
        ResultCase{"Death", false, gameModes::Race, 7, 7, false, 1, true, "LostScreen", 0, 7, 7, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The overlay's timing with its settings: the countdown starts when the last car stands or
// when the minimum time is up, whichever is later; without a fade-in it shows at once.
struct OverlayCase {
    const char* name;
    // Seconds, counted from the click and not from the moment the overlay is fully visible.
    float loaderDurationMax;
    bool fadeIn;
};

class OverlayTiming : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(OverlayTiming, CountdownStartsAfterTheCarsAndTheMinimumTime) {
    const OverlayCase& c = GetParam();
    TempDir dir;
    Game game(dir.path);
    ASSERT_TRUE(game.BootToTitle());
    auto& overlay = *game.gc()->loadingScreen->GetComponent<LoadingScreen>();
    // Set before the click, since the overlay works with these values from the start of the load.
    overlay.loaderDurationMax = c.loaderDurationMax;
    overlay.fadeIn = c.fadeIn;
    game.app().events().ClearCaptured();
    game.gc()->OnClickBtnName(std::string("playGameButton"));
    const double t0 = engine::Time::time();
    game.Step();
    // After one frame of a 0.5 s fade alpha is (1/60) / 0.5, about 0.033; without a fade it is
    // fully opaque straight away.
    EXPECT_FLOAT_EQ(overlay.loadingScreen->alpha, c.fadeIn ? float(kFrame / 0.5) : 1.f);
    // A negative value means that the cars are not in place yet, so the condition below keeps the
    // first time it sees them loaded and no later one.
    double lastCar = -1;
    ASSERT_TRUE(game.StepUntil([&] {
        if (lastCar < 0 && game.gc()->isLoaded) lastCar = engine::Time::time();
        return bool(game.FirstEvent("countdown_start"));
    }, 6));
    // The scene swap waits for the fade either way.
    EXPECT_NEAR(T(*game.FirstEvent("scene_loaded", "name", "Level1")), t0 + 0.5, 3 * kFrame);
    const double countdown = T(*game.FirstEvent("countdown_start"));
    // With a minimum of 0 the cars decide; with 3 s they stand long before that, so the countdown
    // waits until t0 + 3. The tolerance is two frames.
    EXPECT_NEAR(countdown, std::max(lastCar, t0 + c.loaderDurationMax), 2 * kFrame);
    if (c.loaderDurationMax > 1) {
        // The cars stand within about 0.7 s of the click, so a minimum of 3 s must leave more than
        // 2.3 s between them and the countdown, and 1.5 s more than 0.8 s.
        EXPECT_GT(countdown - lastCar, c.loaderDurationMax - 0.7);
    }
}

// The three cases let the cars decide, let the minimum time decide, and check that the swap still
// waits 0.5 s when the overlay appears without a fade.
INSTANTIATE_TEST_SUITE_P(LevelStart, OverlayTiming,
                         ::testing::Values(OverlayCase{"NoMinimum", 0, true}, OverlayCase{"ThreeSeconds", 3, true},
                                           OverlayCase{"NoFadeIn", 1.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });
