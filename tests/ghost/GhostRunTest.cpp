// The recorder and the replayer in a real Time or Score run of level 1: what a run samples,
// what Stop() makes of it, and how a stored ghost is replayed, with and without a pause.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIModule.h"
#include "game/GameTestSupport.h"
#include "ghost/GhostFile.h"
#include "ghost/GhostMovementRecordController.h"
#include "ghost/GhostMovementReplayController.h"
#include "ghost/GhostMovementUtils.h"
#include "ui/GameScreen.h"

using namespace game_test;

namespace {

double T(const nlohmann::json& e) { return e["t"].get<double>(); }

// Builds a ghost that runs straight along x, 3 units per sample, without turning. Each time is the
// span since the sample before, not a time from the start: {0, 1} gives a sample at x0 and one at
// x0 + 3 a second later. best is stored as given and need not match the sum of the times.
std::shared_ptr<GhostMovementList> StraightGhost(float best, std::vector<float> times, float x0 = 0) {
    auto items = std::make_shared<GhostMovementItems>();
    float x = x0;
    for (float t : times) {
        items->push_back(std::make_shared<GhostMovementItem>(engine::Vec3{x, 2, 0}, engine::Vec3{0, 0, 0}, t));
        x += 3;
    }
    return std::make_shared<GhostMovementList>(best, items);
}

// Level 1, completed, started in a mode with whatever ghosts the test stored first.
class GhostRun : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<Game>(dir.path);
        ASSERT_TRUE(game->BootToTitle());
        gc().selectableLevels = 2;
        gc().currentLevel = 1;
    }

    GameController& gc() { return *game->gc(); }

    // Ghosts to be replayed must be stored in gc() before this call. The captured events are
    // cleared first so that later counts cover this run alone. A failed assertion leaves only this
    // helper, so the calling test still goes on.
    void Start(gameModes mode) {
        game->app().events().ClearCaptured();
        gc().gameMode = mode;
        gc().InitiateGame(1);
        ASSERT_TRUE(game->StepUntil([&] { return recorder() && recorder()->running; }, 8)) << "no recording";
    }

    // Looked up anew on each call and null as long as there is no Car1, which is why Start() tests
    // it before reading running. Dereference it only once a run has loaded.
    GhostMovementRecordController* recorder() {
        engine::GameObject* car = game->app().scenes().Find("Car1", true);
        return car ? car->GetComponentInChildren<GhostMovementRecordController>() : nullptr;
    }
    // The second argument lets the search find the car after it has been hidden too, which the
    // tests that check activeSelf() at the end rely on.
    engine::GameObject* ghostCar() { return game->app().scenes().Find("CarGhost1", true); }

    // Stops a recording whose samples add up to exactly `seconds`.
    bool StopAfter(float seconds, bool finished = true) {
        GhostMovementRecordController& rec = *recorder();
        // Stop() adds a last sample for the time since startTime, so moving startTime to now and
        // clearing the pause makes that sample add nothing, and the total stays at the value set
        // here.
        rec.runTime = seconds;
        rec.startTime = engine::Time::unscaledTime();
        rec.pausedTime = 0;
        return rec.Stop(finished);
    }

    void Accelerate() {
        GameScreen& hud = *gc().gameScreen;
        engine::GameObject* o = hud.mobileControls ? hud.mobileControls->Find("accelButton") : nullptr;
        auto* button = o ? o->GetComponent<engine::Button>() : nullptr;
        ASSERT_TRUE(button);
        // The button is pressed and not released, so the car keeps accelerating for the rest of
        // the test.
        hud.OnButtonDown(button);
    }
    bool Click(const char* name) { return game->host->ui()->events().Click(name); }

    TempDir dir;
    std::unique_ptr<Game> game;
};

}  // namespace

TEST(GhostMovementUtils, PositionsPerAxisAnglesByTheShortestTurn) {
    using U = GhostMovementUtils;
    struct Case {
        engine::Vec3 a, b;
        bool position, angle;
    };
    // Both limits are inclusive: a difference of 1 on every axis is still equal in position, and
    // 1.01 on one axis is not. Angles are compared around the circle, so 190 and -170 are the same
    // direction and 720 is the same as 0.
    const Case cases[] = {
        {{0, 0, 0}, {1, -1, 1}, true, true},
        {{0, 0, 0}, {0, 1.01f, 0}, false, true},
        {{0, 0, 359}, {0, 0, 1}, false, true},   // 2 degrees apart across 0
        {{0, 0, 355}, {0, 0, 5}, false, true},   // 10 degrees: still equal
        {{0, 0, 354}, {0, 0, 5}, false, false},  // 11 degrees
        {{190, 0, 0}, {-170, 0, 0}, false, true},
        {{0, 0, 0}, {0, 0, 180}, false, false},
        {{0, 0, 720}, {0, 0, 0}, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(U::AlmostEqualVector3(c.a, c.b, 1), c.position) << c.a.z << " " << c.b.z;
        EXPECT_EQ(U::AlmostEqualVector3Angle(c.a, c.b, 10), c.angle) << c.a.x << "," << c.a.z << " " << c.b.x << "," << c.b.z;
    }
}

TEST(GhostMovementRecordController, ScoresRoundHalvesToEven) {
    using R = GhostMovementRecordController;
    // 12.34 times 10 is 123.4 and rounds down, while 122.5 and 123.5 go to their even neighbours
    // 122 and 124. NaN and 1e20 have no int value, so a plain cast would be undefined; the
    // expected results are 0 and the largest 32-bit int.
    EXPECT_EQ(R::RoundScore(12.34f * 10), 123);
    EXPECT_EQ(R::RoundScore(122.5f), 122);
    EXPECT_EQ(R::RoundScore(123.5f), 124);
    EXPECT_EQ(R::RoundScore(-0.5f), 0);
    EXPECT_EQ(R::RoundScore(NAN), 0);
    EXPECT_EQ(R::RoundScore(1e20f), INT32_MAX);
}

TEST_F(GhostRun, AStillCarAddsNoSampleAndTheFirstSampleAfterCarriesTheWait) {
    Start(gameModes::Time);
    const double recordStart = engine::Time::unscaledTime();
    // Through the countdown and a second after GO the car stands still.
    ASSERT_TRUE(game->StepUntil([&] { return gc().gameRunning; }, 8));
    game->StepSeconds(1);
    EXPECT_EQ(recorder()->list->size(), 1u);
    const double waited = engine::Time::unscaledTime() - recordStart;
    Accelerate();
    game->StepSeconds(3);
    const auto& list = *recorder()->list;
    ASSERT_GT(list.size(), 3u);
    EXPECT_NEAR(list[0]->time, 0, 1e-6);
    // The second sample's time spans the whole standstill and the stretch until it was taken, so
    // it must exceed the wait measured before the pedal went down.
    EXPECT_GT(list[1]->time, waited);
    // Later samples come on every 10th physics step at the most, and add up to the run time.
    for (size_t i = 2; i < list.size(); ++i) EXPECT_GE(list[i]->time, 10 * engine::Time::fixedDeltaTime() - 1e-4) << i;
    float sum = 0;
    for (const auto& s : list) sum += s->time;
    EXPECT_FLOAT_EQ(recorder()->runTime, sum);
    EXPECT_GT(list.back()->position.x, list.front()->position.x + 3);
}

TEST_F(GhostRun, APauseIsLeftOutOfTheSampleTimes) {
    Start(gameModes::Time);
    ASSERT_TRUE(game->StepUntil([&] { return gc().gameRunning; }, 8));
    Accelerate();
    game->StepSeconds(1);
    const double before = engine::Time::unscaledTime();
    const float runBefore = recorder()->runTime;
    const size_t samplesBefore = recorder()->list->size();
    ASSERT_TRUE(Click("toPauseScreenButton"));
    game->StepSeconds(5);
    ASSERT_TRUE(Click("unpauseButton"));
    game->StepSeconds(1);
    const double elapsed = engine::Time::unscaledTime() - before;
    ASSERT_GT(recorder()->list->size(), samplesBefore);
    // What the samples recorded since then is the unpaused second and a bit, not the pause.
    const float recorded = recorder()->runTime - runBefore;
    // elapsed is about 6 seconds, 5 of them paused, so the limits come to about 0 and 1.5. The
    // slack is needed because the samples before and after the pause do not fall exactly on the
    // moments measured.
    EXPECT_LT(recorded, elapsed - 4.5);
    EXPECT_GT(recorded, elapsed - 5.5 - 0.5);
}

// One recording that is stopped after run seconds, with what was stored before it and what gc()
// and the folder must hold after it. runTime, bestRunTime, score and bestScore are expected
// values, not inputs.
struct StopCase {
    const char* name;
    gameModes mode;
    int level;
    float storedTime, storedScore;  // < 0: no ghost stored
    float run;
    float runTime, bestRunTime;
    int score, bestScore;
    const char* files;  // the files written
    bool finished = true;  // the run reached the finish
};

class GhostStop : public GhostRun, public ::testing::WithParamInterface<StopCase> {};

TEST_P(GhostStop, MeasuresTheRunAndOnlyABetterOneBecomesTheGhost) {
    const StopCase& c = GetParam();
    // Lists and file names count from 0: level 30 uses slot 29 and the file bscache29.
    const size_t i = size_t(c.level - 1);
    if (c.storedTime >= 0) gc().listMovementTime[i] = StraightGhost(c.storedTime, {0, 1});
    if (c.storedScore >= 0) gc().listMovementScore[i] = StraightGhost(c.storedScore, {0, 1});
    const auto storedTime = gc().listMovementTime[i];
    const auto storedScore = gc().listMovementScore[i];

    // Start() waits for a recorder to run, which a Race does not bring about, so a Race row starts
    // as a Time run and has its mode switched before Stop() is called.
    Start(c.mode == gameModes::Race ? gameModes::Time : c.mode);
    gc().gameMode = c.mode;  // a Race recording is started by other means only
    // The run itself takes place in level 1; the level is changed only now, so that Stop() files
    // the result under the row's level.
    gc().currentLevel = c.level;
    // Cleared so that the times found after Stop() were put there by Stop(), and an expected 0 is
    // not hidden by an older value.
    gc().runTime = gc().bestRunTime = 0;
    EXPECT_EQ(gc().score, 0) << "the run reset clears the score";
    EXPECT_TRUE(StopAfter(c.run, c.finished));
    EXPECT_FLOAT_EQ(gc().runTime, c.runTime);
    EXPECT_FLOAT_EQ(gc().bestRunTime, c.bestRunTime);
    EXPECT_EQ(gc().score, c.score);
    EXPECT_EQ(gc().bestScore, c.bestScore);

    const std::string written = c.files;
    for (const char* f : {"btcache0", "bscache0", "bscache29"})
        EXPECT_EQ(std::filesystem::exists(dir.path / f), written.find(f) != std::string::npos) << f;
    const bool newTime = written.find("btcache") != std::string::npos;
    const bool newScore = written.find("bscache") != std::string::npos;
    // Memory and disk must agree: the ghost in the list is a new object exactly when its file was
    // written.
    EXPECT_EQ(gc().listMovementTime[i] != storedTime, newTime);
    EXPECT_EQ(gc().listMovementScore[i] != storedScore, newScore);
    if (newTime) {
        const auto file = GhostFile::Read(dir.path / ("btcache" + std::to_string(i)));
        ASSERT_TRUE(file) << file.error;
        EXPECT_FLOAT_EQ(file.ghost->best, c.runTime);
        // The stored ghost keeps the recorder's own list.
        EXPECT_EQ(gc().listMovementTime[i]->list, recorder()->list);
    }
    if (newScore) {
        const auto file = GhostFile::Read(dir.path / ("bscache" + std::to_string(i)));
        ASSERT_TRUE(file) << file.error;
        EXPECT_EQ(file.ghost->best, float(c.score));
        EXPECT_EQ(file.ghost->count(), recorder()->list->size());
    }
    // A second Stop() finds the recording over and stores nothing more.
    const size_t saved = game->EventsNamed("ghost_saved").size();
    EXPECT_TRUE(recorder()->Stop());
    EXPECT_EQ(game->EventsNamed("ghost_saved").size(), saved);
    EXPECT_EQ(gc().score, c.score);
}

// A ghost is replaced only by a strictly better run, a lower time or a higher score, so ties write
// nothing. A score is the seconds times 10, rounded: 12.34 gives 123, which beats a stored 99.6,
// and 12.25 gives 122.5, hence 122, which only ties with 122. A Race row without ghosts fills both
// slots, and the one with both leaves all values at 0. With finished false a better figure is
// still not kept: 300 against 100 leaves bestScore at 100.
INSTANTIATE_TEST_SUITE_P(
    Modes, GhostStop,
    ::testing::Values(
        StopCase{"FirstTimeRunOfLevel1", gameModes::Time, 1, -1, -1, 20, 20, 20, 0, 0, "btcache0"},
        StopCase{"TimeTie", gameModes::Time, 1, 20, -1, 20, 20, 20, 0, 0, ""},
        StopCase{"FasterTimeRun", gameModes::Time, 1, 20, -1, 19.5f, 19.5f, 19.5f, 0, 0, "btcache0"},
        StopCase{"SlowerTimeRun", gameModes::Time, 1, 20, -1, 25, 25, 20, 0, 0, ""},
        StopCase{"FirstScoreRunOfLevel30", gameModes::Score, 30, -1, -1, 12.34f, 0, 0, 123, 123, "bscache29"},
        StopCase{"ScoreTie", gameModes::Score, 1, -1, 123, 12.34f, 0, 0, 123, 123, ""},
        StopCase{"BetterScoreRun", gameModes::Score, 1, -1, 99.6f, 12.34f, 0, 0, 123, 123, "bscache0"},
        StopCase{"ScoreHalfRoundsToEven", gameModes::Score, 1, -1, 122, 12.25f, 0, 0, 122, 122, ""},
        StopCase{"RaceRunWithoutGhosts", gameModes::Race, 1, -1, -1, 10, 10, 10, 100, 100, "btcache0 bscache0"},
        StopCase{"RaceRunWithBothGhosts", gameModes::Race, 1, 5, 50, 10, 0, 0, 0, 0, ""},
        // A run that fell into a pit or ran out of time shows its values but is never a ghost.
        StopCase{"TimeRunEndedShortOfTheFinish", gameModes::Time, 1, 20, -1, 5, 5, 20, 0, 0, "", false},
        StopCase{"FirstTimeRunEndedShortOfTheFinish", gameModes::Time, 1, -1, -1, 5, 5, 0, 0, 0, "", false},
        StopCase{"ScoreRunEndedShortOfTheFinish", gameModes::Score, 1, -1, 100, 30, 0, 0, 300, 100, "", false}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST_F(GhostRun, AFailedSaveKeepsTheNewGhostInMemory) {
    std::filesystem::create_directory(dir.path / "btcache0.tmp");  // the file cannot be written
    Start(gameModes::Time);
    EXPECT_FALSE(StopAfter(15));
    ASSERT_TRUE(gc().listMovementTime[0]);
    EXPECT_EQ(gc().listMovementTime[0]->best, 15);
    EXPECT_EQ(gc().bestRunTime, 15);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "btcache0"));
}

TEST_F(GhostRun, TheGhostMakesEveryMoveAtTheRecordedPaceThenDisappears) {
    // The times add up to 1.93 seconds and differ so that a replay at a fixed pace would fail; the
    // seven samples lie at x 5, 8 and so on up to 23.
    const std::vector<float> times = {0, 0.35f, 0.2f, 0.5f, 0.27f, 0.2f, 0.41f};
    gc().listMovementTime[0] = StraightGhost(2, times, 5);
    Start(gameModes::Time);
    const double start = engine::Time::unscaledTime();
    ASSERT_TRUE(game->StepUntil([&] { return game->FirstEvent("ghost_hidden").has_value(); }, 10));
    const auto moves = game->EventsNamed("ghost_move");
    ASSERT_EQ(moves.size(), times.size());
    for (size_t k = 0; k < moves.size(); ++k) {
        EXPECT_EQ(moves[k]["step"], k);
        EXPECT_FLOAT_EQ(moves[k]["x"].get<float>(), 5 + 3.f * float(k));
        // Each move starts where the last one ended.
        if (k > 0) { EXPECT_NEAR(moves[k]["fromX"].get<float>(), moves[k - 1]["x"].get<float>(), 1e-4) << k; }
    }
    const double total = std::accumulate(times.begin(), times.end(), 0.0);
    const double took = T(*game->FirstEvent("ghost_hidden")) - T(moves.front());
    // One frame is allowed for the whole replay, not for each move: a replay that rounded every
    // move up to a full frame and threw the rest away could drift past this limit.
    EXPECT_NEAR(took, total, kFrame + 1e-6);
    EXPECT_NEAR(T(*game->FirstEvent("ghost_hidden")) - start, total, 2 * kFrame);
    EXPECT_FALSE(ghostCar()->activeSelf());
}

TEST_F(GhostRun, TheGhostIsASeeThroughCarThatTouchesNothingAndRollsItsWheels) {
    gc().listMovementTime[0] = StraightGhost(2, {0, 1, 1, 1});
    Start(gameModes::Time);
    engine::GameObject* ghost = ghostCar();
    ASSERT_TRUE(ghost && ghost->activeSelf());
    EXPECT_EQ(ghost->GetComponentInChildren<engine::Collider2D>(), nullptr);
    EXPECT_EQ(ghost->GetComponentInChildren<engine::Rigidbody2D>(), nullptr);
    auto* art = ghost->FindDeep("BodyArt")->GetComponent<engine::ShapeRenderer>();
    ASSERT_TRUE(art);
    EXPECT_LT(art->color.a, 1.f);
    engine::GameObject* rim = ghost->FindDeep("WheelBack")->Find("Rim");
    const float radius = rim->GetComponent<engine::ShapeRenderer>()->shapes.front().radius;
    game->Step();
    const float x0 = ghost->transform.localPosition().x, turn0 = rim->transform.localRotation();
    game->StepSeconds(1.5);
    const float travelled = ghost->transform.localPosition().x - x0;
    ASSERT_GT(travelled, 3);
    // Rolling forward turns the wheels clockwise, one radian per radius of travel.
    const float turned = GhostMovementUtils::DeltaAngle(turn0, rim->transform.localRotation()) +
                         360.f * std::round((-travelled / radius * 57.2958f) / 360.f);
    // DeltaAngle() gives just the shortest turn, so whole turns are added back above, taken from
    // the expected angle; 57.2958 is degrees per radian. With a radius of 0.5 and 4.5 units
    // travelled, the wheel turns -9 radians or about -515.7 degrees: one whole turn of -360 is
    // added to the -155.7 that can be seen.
    EXPECT_NEAR(turned, -travelled / radius * 57.2958f, 2.f);
}

TEST_F(GhostRun, APauseInTheMiddleOfAReplayDelaysItWithoutSkippingASample) {
    const std::vector<float> times = {0, 1, 1, 1, 1};
    gc().listMovementTime[0] = StraightGhost(4, times);
    Start(gameModes::Time);
    // The event log runs on game time, which stands still in a pause: measure unscaled time.
    const double start = engine::Time::unscaledTime();
    // Moves are logged as they begin. Sample 0 takes no time, so the third event, the move to
    // sample 2, comes after about 1 second.
    ASSERT_TRUE(game->StepUntil([&] { return game->EventsNamed("ghost_move").size() == 3; }, 5));
    game->StepSeconds(0.5);  // half way to sample 2
    ASSERT_TRUE(Click("toPauseScreenButton"));
    const float heldAt = ghostCar()->transform.localPosition().x;
    game->StepSeconds(2);
    EXPECT_FLOAT_EQ(ghostCar()->transform.localPosition().x, heldAt) << "the ghost stands still with the game";
    ASSERT_TRUE(Click("unpauseButton"));
    ASSERT_TRUE(game->StepUntil([&] { return game->FirstEvent("ghost_hidden").has_value(); }, 10));
    const auto moves = game->EventsNamed("ghost_move");
    ASSERT_EQ(moves.size(), times.size());
    for (size_t k = 0; k < moves.size(); ++k) EXPECT_EQ(moves[k]["step"], k);
    // 4 seconds of samples and 2 of pause; had the replay run on during the pause, the result
    // would be near 4.
    EXPECT_NEAR(engine::Time::unscaledTime() - start, 4 + 2, 3 * kFrame);
}

TEST_F(GhostRun, ASingleSampleGhostJumpsThereAndDisappears) {
    gc().listMovementScore[0] = StraightGhost(100, {0}, 7);
    Start(gameModes::Score);
    ASSERT_TRUE(game->StepUntil([&] { return game->FirstEvent("ghost_hidden").has_value(); }, 2));
    EXPECT_EQ(game->EventsNamed("ghost_move").size(), 1u);
    EXPECT_FLOAT_EQ(ghostCar()->transform.localPosition().x, 7);
    EXPECT_FALSE(ghostCar()->activeSelf());
    EXPECT_TRUE(recorder()->running) << "the run itself goes on";
}

// A recorder runs (is enabled) only between Record() and Stop(): a race records nothing and
// its cars' recorders take no part in the frame, yet one told to record later samples as usual.
TEST_F(GhostRun, ARecorderIsEnabledOnlyWhileItRecords) {
    gc().gameMode = gameModes::Race;
    // Start() cannot be used here, as it waits for a running recorder and a race has none.
    gc().InitiateGame(1);
    ASSERT_TRUE(game->StepUntil([&] { return gc().gameRunning; }, 8));
    GhostMovementRecordController& rec = *recorder();
    EXPECT_FALSE(rec.running);
    EXPECT_FALSE(rec.enabled());

    rec.Record();
    EXPECT_TRUE(rec.enabled());
    Accelerate();
    game->StepSeconds(2);
    const size_t samples = rec.list->size();
    EXPECT_GT(samples, 2u) << "the steps after Record() sample the moving car";

    rec.Stop();
    EXPECT_FALSE(rec.enabled());
    game->StepSeconds(1);
    EXPECT_EQ(rec.list->size(), samples + 1) << "Stop() adds the last sample, nothing comes after";
}
