/*
 * Runs whole races through SimulateRace and SimulateRaces and checks that a seed repeats its race,
 * that the number of jobs changes only the measured times, and that the drivers finish or run into
 * the limit as expected. The last tests use the binary itself, for the sim options and the content
 * check.
 */
#include <gtest/gtest.h>

#include "app/Simulator.h"
#include "content/ContentLibrary.h"
#include "support/RunBinary.h"

using namespace app;

TEST(Simulator, TheAutopilotFinishesLevelOneAndSeedsRepeat) {
    SimOptions o;
    o.level = 1;
    o.car = 1;
    RaceResult a = SimulateRace(o, 7);
    ASSERT_FALSE(a.failed) << a.error;
    // Place 0 means the finish was not reached, as the idle race below shows.
    EXPECT_GT(a.place, 0) << "the autopilot did not reach the finish";
    EXPECT_FALSE(a.death);
    EXPECT_GT(a.finishTime, 5.0);
    RaceResult b = SimulateRace(o, 7);
    EXPECT_EQ(a.place, b.place);
    EXPECT_DOUBLE_EQ(a.finishTime, b.finishTime);
    EXPECT_EQ(a.coins, b.coins);
    EXPECT_EQ(a.flips, b.flips);
    EXPECT_EQ(a.botsDied, b.botsDied);
}

TEST(Simulator, WorkerProcessesGiveTheSameResultsAsOneJob) {
    SimOptions o;
    o.level = 2;
    o.car = 1;
    o.races = 5;
    o.seed = 11;
    // Takes the results by value, so erasing leaves the summary whole. Wall and CPU time differ
    // from run to run; they are checked to be positive and then removed, or the comparison could
    // not hold.
    auto withoutWallClock = [](nlohmann::json results) {
        for (auto& r : results) {
            EXPECT_GT(r["wallSeconds"].get<double>(), 0.0);
            EXPECT_GT(r["cpuSeconds"].get<double>(), 0.0);
            r.erase("wallSeconds");
            r.erase("cpuSeconds");
        }
        return results;
    };
    auto one = Summarise(o, SimulateRaces(o));
    // Five races do not divide evenly among three jobs, so the results must come back complete and
    // in order from uneven shares.
    o.jobs = 3;
    auto three = Summarise(o, SimulateRaces(o));
    EXPECT_EQ(three["jobs"], 3);
    EXPECT_EQ(three["failed"], 0);
    EXPECT_EQ(withoutWallClock(one["results"]), withoutWallClock(three["results"]));
    EXPECT_DOUBLE_EQ(one["simSeconds"].get<double>(), three["simSeconds"].get<double>());
}

TEST(Simulator, TheHumanLikeDriverFinishesLevelOneAndItsSeedRepeats) {
    SimOptions o;
    o.level = 1;
    o.car = 1;
    o.driver = "human";
    RaceResult a = SimulateRace(o, 5);
    ASSERT_FALSE(a.failed) << a.error;
    EXPECT_GT(a.place, 0) << "a new player finishes the first level";
    RaceResult b = SimulateRace(o, 5);
    EXPECT_EQ(a.place, b.place);
    EXPECT_DOUBLE_EQ(a.finishTime, b.finishTime);
    // It plays slower than the autopilot, which looks ahead and reacts at once.
    o.driver = "autopilot";
    RaceResult pilot = SimulateRace(o, 5);
    // The finish times can be compared only if the autopilot finished too; the seed is the same
    // for both drivers.
    ASSERT_GT(pilot.place, 0);
    EXPECT_GT(a.finishTime, pilot.finishTime);
}

TEST(Simulator, ARaceNobodyDrivesIsCutByTheTimeLimit) {
    SimOptions o;
    o.level = 1;
    o.car = 1;
    o.driver = "idle";
    RaceResult r = SimulateRace(o, 3);
    ASSERT_FALSE(r.failed) << r.error;
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.win);
    EXPECT_EQ(r.place, 0);
    EXPECT_TRUE(RaceToJson(r)["finishTime"].is_null()) << "an unfinished race has no finish time";
    // Level 1's own limit, or the race display's 1800 s on a level without one; the race also
    // spends its preloader and countdown, a few seconds.
    const double limit = content::ContentLibrary().TimeLimit(1) > 0 ? content::ContentLibrary().TimeLimit(1) : 1800;
    // Simulated seconds, not real ones: with a limit of 1800 the race must end between 1800 and
    // 1815.
    EXPECT_GT(r.simSeconds, limit) << "the race ran to its time limit";
    EXPECT_LT(r.simSeconds, limit + 15) << "and ended there";
    EXPECT_GT(r.wallSeconds, 0.0);
}

TEST(Simulator, BadOptionsGiveOneLineAndExitCodeTwo) {
    // Each row has a single thing wrong, so a row that fails points at one check.
    for (auto args : std::vector<std::vector<std::string>>{
             {"sim", "--level", "31", "--car", "1"},
             {"sim", "--level", "1", "--car", "0"},
             {"sim", "--level", "1"},
             {"sim", "--level", "1", "--car", "1", "--upgrades", "4,0,0,0"},
             {"sim", "--level", "1", "--car", "1", "--mode", "drift"},
             {"sim", "--level", "1", "--car", "1", "--races", "0"},
             {"sim", "--level", "1", "--car", "1", "--bogus"},
         }) {
        auto r = testsupport::RunGame(args);
        EXPECT_EQ(r.exitCode, 2) << args.back() << "\n" << r.output;
        // Exactly one newline means a one-line message, without the usage text that the plain
        // command line prints for wrong options.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
}

TEST(ContentCheck, EveryShippedFileIsValid) {
    auto r = testsupport::RunGame({"--check-content"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The words are checked besides the exit code, so a run that ends well without reporting on
    // the content does not pass.
    EXPECT_NE(r.output.find("all files are valid"), std::string::npos) << r.output;
}
