// The race display on its own: clock texts and limits, the countdown, the position bar, the
// stunt announcement and the button relay, stepped exactly on the manual clock.
#include <gtest/gtest.h>

#include "engine/core/Presentation.h"
#include "engine/tween/Tween.h"
#include "hud/HudTestSupport.h"
#include "ui/MobileControls.h"

namespace hudtest {
namespace {

// ---------------------------------------------------------------- clock texts

struct ClockCase {
    const char* name;
    gameModes mode;
    float levelDuration;
    double afterGo;  // seconds of race
    const char* text;
};

class ClockText : public HudFixture, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockText, ReadsAfterGo) {
    const ClockCase& c = GetParam();
    Go(c.mode, c.levelDuration);
    StepExactly(c.afterGo);
    EXPECT_EQ(hud->timeTxt->text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ClockText,
    ::testing::Values(ClockCase{"TimeModeMilliseconds", gameModes::Time, 0, 65.25, "Time 01:05:250"},
                      ClockCase{"TimeModeMillisecondsUnpadded", gameModes::Time, 0, 65.007, "Time 01:05:7"},
                      ClockCase{"RaceMinutesSeconds", gameModes::Race, 0, 65.25, "Time 01:05"},
                      ClockCase{"ScoreMinutesSeconds", gameModes::Score, 0, 599.5, "Time 09:59"},
                      ClockCase{"LimitCountsDown", gameModes::Race, 90, 1.0, "Left 01:29"},
                      ClockCase{"LimitCountsDownInTimeMode", gameModes::Time, 90, 30.5, "Left 00:59:500"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudFixture, ZeroClockBeforeGoDependsOnMode) {
    Show(gameModes::Time);
    EXPECT_EQ(hud->timeTxt->text, "Time 00:00:0");
    screen->SetActive(false);
    Show(gameModes::Race);
    EXPECT_EQ(hud->timeTxt->text, "Time 00:00");
    EXPECT_EQ(hud->levelTxt->text, "Level " + std::to_string(gc->currentLevel));
    EXPECT_EQ(hud->scoreTxt->text, "$" + std::to_string(gc->totalMoney));
}

TEST_F(HudFixture, MoneyLabelFollowsTheGameState) {
    Go(gameModes::Race);
    gc->totalMoney = 1234567;
    Step();
    EXPECT_EQ(hud->scoreTxt->text, "$1234567");
}

// The clock's text is made again only when the shown second changes: it still follows every
// second, and a text written over it by anything else is put right at the next step.
TEST_F(HudFixture, ClockFollowsEachSecondAndRightsAForeignText) {
    Go(gameModes::Race);
    for (const char* shown : {"Time 00:01", "Time 00:02", "Time 00:03"}) {
        StepExactly(1.0);
        EXPECT_EQ(hud->timeTxt->text, shown);
    }
    hud->timeTxt->text = "written elsewhere";
    hud->scoreTxt->text = "written elsewhere";
    Step();
    EXPECT_EQ(hud->timeTxt->text, "Time 00:03");
    EXPECT_EQ(hud->scoreTxt->text, "$" + std::to_string(gc->totalMoney));
}

// ---------------------------------------------------------------- time limits

// A pause of any length is not counted: the count-up run ends after 1800 s of race.
class CountUpLimit : public HudFixture, public ::testing::WithParamInterface<double> {};

TEST_P(CountUpLimit, EndsTheRunAfterHalfAnHourOfRace) {
    const double pause = GetParam();
    Go(gameModes::Race);
    constexpr double kDt = 0.1;
    Step(int(600 / kDt), kDt);
    // Paused as the game pauses: the display's steps stop and the clock holds its value.
    gc->pauseOn = true;
    hud->PauseTimer();
    EXPECT_FLOAT_EQ(gc->runTime, hud->gameTime());
    Step(int(pause / kDt), kDt);
    hud->ResumeTimer();
    gc->pauseOn = false;
    Step(int(1199.5 / kDt), kDt);
    EXPECT_FALSE(gc->isGameEnded()) << "after " << hud->gameTime() << " s";
    EXPECT_NEAR(hud->gameTime(), 1799.5, 0.2);
    Step(int(1.0 / kDt), kDt);
    EXPECT_TRUE(gc->isGameEnded());
    EXPECT_GT(hud->gameTime(), 1800.f);
    // The last text written is the one at the limit itself; none past it.
    EXPECT_EQ(hud->timeTxt->text, "Time 30:00");
    EXPECT_EQ(Events("time_limit").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Pauses, CountUpLimit, ::testing::Values(0.0, 250.0));

// A time limit's last five seconds: the clock turns to the warning colour and ticks once a
// second; at zero "TIME UP" shows before the lost screen.
TEST_F(HudFixture, TheLastFiveSecondsOfALimitWarnAndTheEndSaysTimeUp) {
    Go(gameModes::Race, 20);
    const Color normal = hud->timeTxt->color;
    StepExactly(14.8);
    EXPECT_EQ(hud->timeTxt->text, "Left 00:05") << "a limit counts down, and says so";
    EXPECT_EQ(hud->timeTxt->color, normal);
    EXPECT_TRUE(Events("clock_warning").empty());
    StepExactly(0.4);  // 4.8 s left
    EXPECT_EQ(hud->timeTxt->color, GameScreen::kWarnColor);
    ASSERT_EQ(Events("clock_warning").size(), 1u);
    EXPECT_EQ(Events("clock_warning")[0]["left"], 5);
    StepExactly(4.2);  // 0.6 s left
    EXPECT_EQ(Events("clock_warning").size(), 5u) << "one tick a second: 5, 4, 3, 2, 1";
    EXPECT_FALSE(gc->isGameEnded());
    StepExactly(1.0);
    EXPECT_TRUE(gc->isGameEnded());
    EXPECT_EQ(hud->countDownTxt->text, "TIME UP");
    EXPECT_EQ(Events("clock_warning").size(), 5u);
    // The next run starts with the clock in its own colour and no "TIME UP" left over.
    screen->SetActive(false);
    Show(gameModes::Race, 20);
    EXPECT_EQ(hud->timeTxt->color, normal);
    EXPECT_EQ(hud->countDownTxt->text, "");
}

TEST_F(HudFixture, LevelLimitRunsOutToAZeroClockAndALostRun) {
    Go(gameModes::Race, 90);
    StepExactly(89.5);
    EXPECT_EQ(hud->timeTxt->text, "Left 00:00");  // 0.5 s left, shown as whole seconds
    EXPECT_FALSE(gc->isGameEnded());
    const std::string last = hud->timeTxt->text;
    StepExactly(1.0);
    EXPECT_TRUE(gc->isGameEnded());
    EXPECT_EQ(hud->gameTime(), 0.f);
    EXPECT_EQ(hud->timeTxt->text, last);
    EXPECT_EQ(Events("time_limit").size(), 1u);
}

TEST_F(HudFixture, PauseDoesNotAdvanceTheClock) {
    Go(gameModes::Time);
    StepExactly(10);
    gc->pauseOn = true;
    hud->PauseTimer();
    const float held = hud->gameTime();
    EXPECT_NEAR(held, 10, 1e-3);
    EXPECT_FLOAT_EQ(gc->runTime, held);
    StepSeconds(42);
    hud->ResumeTimer();
    gc->pauseOn = false;
    StepExactly(5.25);
    EXPECT_EQ(hud->timeTxt->text, "Time 00:15:250");
}

// ---------------------------------------------------------------- countdown

// The countdown as (seconds after StartGame, text) at each change of the text.
std::vector<std::pair<double, std::string>> Record(HudFixture& f, double seconds, bool* runningAtGo = nullptr) {
    std::vector<std::pair<double, std::string>> seen;
    const double t0 = Time::time();
    std::string last = "<none>";
    for (int i = 0; i < int(seconds / kFrame); ++i) {
        const std::string& now = f.hud->countDownTxt->text;
        if (now != last) {
            seen.emplace_back(std::round((Time::time() - t0) * 10) / 10, now);
            if (now == "GO" && runningAtGo) *runningAtGo = f.gc->gameRunning && f.hud->timerRunning();
            last = now;
        }
        f.Step();
    }
    return seen;
}

using Seq = std::vector<std::pair<double, std::string>>;

TEST_F(HudFixture, CountdownShowsThreeTwoOneThenGoStartsTheRace) {
    Show(gameModes::Race);
    hud->StartGame();
    EXPECT_FALSE(gc->gameRunning);
    bool runningAtGo = false;
    Seq seen = Record(*this, 4);
    EXPECT_EQ(seen, (Seq{{0, "3"}, {1, "2"}, {2, "1"}, {3, "GO"}, {3.3, ""}}));
    EXPECT_TRUE(gc->gameRunning);
    std::vector<std::string> logged;
    for (auto& e : Events("countdown")) logged.push_back(e["text"]);
    EXPECT_EQ(logged, (std::vector<std::string>{"3", "2", "1", "GO"}));
    // Re-run to see that the flag turned on together with "GO", not before.
    screen->SetActive(false);
    gc->gameRunning = false;
    Show(gameModes::Race);
    hud->StartGame();
    Record(*this, 3.5, &runningAtGo);
    EXPECT_TRUE(runningAtGo);
}

TEST_F(HudFixture, CountdownTextPopsFromSmallToFullSize) {
    Show(gameModes::Race);
    hud->StartGame();
    EXPECT_FLOAT_EQ(hud->countDownTxt->gameObject().transform.localScale().x, 0.7f);
    StepSeconds(0.4);
    EXPECT_FLOAT_EQ(hud->countDownTxt->gameObject().transform.localScale().x, 1.f);
}

TEST_F(HudFixture, PauseFreezesTheCountdownAndTheClockStartsAtGo) {
    Show(gameModes::Time);
    hud->StartGame();
    StepSeconds(1.5);
    ASSERT_EQ(hud->countDownTxt->text, "2");
    // The game's pause: time stands still and every tween waits.
    Time::SetTimeScale(0);
    Tween::PauseAll();
    StepSeconds(5);
    EXPECT_EQ(hud->countDownTxt->text, "2");
    EXPECT_FALSE(gc->gameRunning);
    Tween::ResumeAll();
    Time::SetTimeScale(1);
    Seq seen = Record(*this, 2);
    EXPECT_EQ(seen, (Seq{{0, "2"}, {0.5, "1"}, {1.5, "GO"}, {1.8, ""}}));
    EXPECT_TRUE(hud->timerRunning());
    EXPECT_LT(hud->gameTime(), 0.6f) << "the clock counts from GO, not from StartGame";
}

TEST_F(HudFixture, LeavingDuringTheCountdownAbandonsIt) {
    Show(gameModes::Race);
    hud->StartGame();
    StepSeconds(0.5);
    screen->SetActive(false);
    StepSeconds(5);
    EXPECT_FALSE(gc->gameRunning);
    EXPECT_EQ(Events("countdown").size(), 1u);
    // The next level counts down afresh.
    Show(gameModes::Race);
    hud->StartGame();
    Seq seen = Record(*this, 4);
    EXPECT_EQ(seen, (Seq{{0, "3"}, {1, "2"}, {2, "1"}, {3, "GO"}, {3.3, ""}}));
    EXPECT_TRUE(gc->gameRunning);
}

// ---------------------------------------------------------------- position bar

TEST_F(HudFixture, DotsFollowEachSlotsProgressInARace) {
    Go(gameModes::Race);
    ASSERT_EQ(hud->placeBarDotPos.size(), size_t(gc->totalBots + 1));
    ASSERT_EQ(Dots()->childCount(), 6u);
    EXPECT_TRUE(hud->placeBar->activeSelf());
    EXPECT_FLOAT_EQ(hud->placeBarSize(), Rect(hud->placeBar->GetChild(0))->rect().width);
    const std::vector<float> progress = {0.1f, 0.4f, 0.25f, 0.9f, 1.f, 0.4f};
    for (int slot = 0; slot < 6; ++slot) hud->SetPlaceBarDotPos(slot, progress[size_t(slot)]);
    Step(2);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(DotAt(i).x, progress[i] * hud->placeBarSize()) << "dot " << i;
        EXPECT_EQ(DotAt(i).y, 0.f);
    }
    // The player's dot (the last one) stands out from the bots'.
    EXPECT_GT(Rect(Dots()->GetChild(5))->rect().width, Rect(Dots()->GetChild(0))->rect().width);
}

// A host that can never draw (here one that can only be heard) leaves the dots and the labels
// as they are: nobody would ever see them change. The race's clock runs on.
struct UnseenHud : HudFixture {
    UnseenHud() { app.SetAudience(presentation::kSound); }
};

TEST_F(UnseenHud, DotsAndLabelsStayWhereNothingCanBeDrawn) {
    Go(gameModes::Race);
    for (int slot = 0; slot < 6; ++slot) hud->SetPlaceBarDotPos(slot, 0.5f);
    gc->totalMoney += 100;
    const float clock = hud->gameTime();
    StepSeconds(2);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(DotAt(i).x, 0.f) << "dot " << i;
    EXPECT_EQ(hud->timeTxt->text, "Time 00:00");
    EXPECT_EQ(hud->scoreTxt->text, "$" + std::to_string(gc->totalMoney - 100));
    EXPECT_GT(hud->gameTime(), clock + 1.9f);
}

// The dots' rects are looked up once, by place: a dot taken off the bar moves the others up a
// place, and each place then shows its own slot's progress.
TEST_F(HudFixture, DotsFollowTheirPlacesWhenTheBarChanges) {
    Go(gameModes::Race);
    for (int slot = 0; slot < 6; ++slot) hud->SetPlaceBarDotPos(slot, 0.1f * float(slot + 1));
    Step(2);
    Dots()->GetChild(0)->SetParent(hud->placeBar.get());
    ASSERT_EQ(Dots()->childCount(), 5u);
    for (int slot = 0; slot < 6; ++slot) hud->SetPlaceBarDotPos(slot, 0.05f * float(slot + 1));
    Step(2);
    for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(DotAt(i).x, 0.05f * float(i + 1) * hud->placeBarSize()) << "dot " << i;
}

TEST_F(HudFixture, GhostSlotAndSurplusDotsLeaveTheBarAlone) {
    // A dot more than there are cars: nothing to show, it stays at the start.
    GameObject* extra = Dots()->CreateChild("Extra");
    extra->AddComponent<RectTransform>();
    Go(gameModes::Race);
    hud->SetPlaceBarDotPos(6, 0.5f);   // beyond the array: ignored
    hud->SetPlaceBarDotPos(-1, 0.5f);
    hud->SetPlaceBarDotPos(5, 0.5f);
    Step(2);
    EXPECT_EQ(hud->placeBarDotPos.size(), 6u);
    EXPECT_FLOAT_EQ(DotAt(5).x, 0.5f * hud->placeBarSize());
    EXPECT_EQ(DotAt(6).x, 0.f);
}

TEST_F(HudFixture, TimeAndScoreRunsHideTheBarButKeepTheArray) {
    for (gameModes mode : {gameModes::Time, gameModes::Score}) {
        Go(mode);
        EXPECT_FALSE(hud->placeBar->activeSelf());
        ASSERT_EQ(hud->placeBarDotPos.size(), size_t(gc->totalBots + 1));
        hud->SetPlaceBarDotPos(5, 0.7f);
        Step(2);
        EXPECT_EQ(DotAt(5).x, 0.f);
        screen->SetActive(false);
        gc->gameRunning = false;
    }
}

TEST_F(HudFixture, ActivationPutsTheDotsBackAtTheStart) {
    Go(gameModes::Race);
    hud->SetPlaceBarDotPos(3, 0.8f);
    Step(2);
    ASSERT_GT(DotAt(3).x, 0.f);
    screen->SetActive(false);
    Show(gameModes::Race);
    EXPECT_EQ(DotAt(3).x, 0.f);
    EXPECT_EQ(hud->placeBarDotPos[3], 0.f);
}

// ---------------------------------------------------------------- announcement

TEST_F(HudFixture, TrickTextDropsInSpringsAndLeaves) {
    Show(gameModes::Race);
    EXPECT_EQ(TrickY(), GameScreen::kTrickRestY);
    hud->ShowTrickText("BACKFLIP!");
    EXPECT_EQ(hud->trickTxt->text, "BACKFLIP!");
    EXPECT_EQ(TrickY(), -130.f);
    StepSeconds(0.45);
    EXPECT_NEAR(TrickY(), -150.f, 0.5f);
    StepSeconds(0.3);  // 0.75 s: past the 0.5 s wait and the 0.15 s slide
    EXPECT_NEAR(TrickY(), GameScreen::kTrickRestY, 0.01f);
    // At rest the whole text is above the screen's top edge.
    auto* rt = hud->trickTxt->gameObject().GetComponent<RectTransform>();
    auto* canvas = hud->trickTxt->gameObject().GetComponentInParent<Canvas>();
    ASSERT_TRUE(rt && canvas);
    EXPECT_GE(rt->canvasRect().y, canvas->sizeInUnits().y);
    // The next run starts with no announcement left over.
    screen->SetActive(false);
    Show(gameModes::Race);
    EXPECT_EQ(hud->trickTxt->text, "");
}

TEST_F(HudFixture, SecondTrickReplacesTheFirstWithItsWholeAnimation) {
    Show(gameModes::Race);
    hud->ShowTrickText("FRONTFLIP!");
    StepSeconds(0.3);
    hud->ShowTrickText("BACKFLIP!");
    EXPECT_EQ(TrickY(), -130.f);
    StepSeconds(0.45);  // 0.75 s after the first: its slide away would be over by now
    EXPECT_EQ(hud->trickTxt->text, "BACKFLIP!");
    EXPECT_NEAR(TrickY(), -150.f, 0.5f);
    StepSeconds(0.3);
    EXPECT_NEAR(TrickY(), GameScreen::kTrickRestY, 0.01f);
}

// ---------------------------------------------------------------- controls

struct RelayCase {
    const char* button;
    bool CarInput::*held;
};

class Relay : public HudFixture, public ::testing::WithParamInterface<RelayCase> {};

TEST_P(Relay, PressAndReleaseReachThePlayersCar) {
    const RelayCase& c = GetParam();
    Show(gameModes::Race);
    GameObject* controls = hud->mobileControls.get();
    ASSERT_NE(controls, nullptr);
    Button* button = controls->Find(c.button)->GetComponent<Button>();
    ASSERT_NE(button, nullptr);

    // No player car yet: nothing to press, nothing happens.
    hud->OnButtonDown(button);
    hud->OnButtonUp(button);

    auto& input = screen->CreateChild("Car")->AddComponent<CarInput>();
    input.readDevices = false;
    hud->ci = &input;
    hud->OnButtonDown(button);
    EXPECT_TRUE(input.*c.held);
    hud->OnButtonUp(button);
    EXPECT_FALSE(input.*c.held);
}

INSTANTIATE_TEST_SUITE_P(Buttons, Relay,
                         ::testing::Values(RelayCase{"accelButton", &CarInput::accBtn},
                                           RelayCase{"brakeButton", &CarInput::brkBtn},
                                           RelayCase{"leftButton", &CarInput::leftBtn},
                                           RelayCase{"rightButton", &CarInput::rightBtn},
                                           RelayCase{"nitroButton", &CarInput::nitroBtn}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(HudFixture, TouchControlsComeAndGoWithTheDisplay) {
    GameObject* controls = hud->mobileControls.get();
    ASSERT_NE(controls, nullptr);
    EXPECT_NE(controls->GetComponent<MobileControls>(), nullptr);
    Show(gameModes::Race);
    EXPECT_TRUE(controls->activeInHierarchy());
    screen->SetActive(false);
    EXPECT_FALSE(controls->activeSelf());
}

}  // namespace
}  // namespace hudtest
