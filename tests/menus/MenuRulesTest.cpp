// The garage's prices and upgraded statistics, and the result screens' summary texts, from the
// game state's default tables.
#include <gtest/gtest.h>

#include "game/GameController.h"
#include "ui/MenuRules.h"
#include "ui/ResultText.h"

namespace {

// Checks the menu's arithmetic and texts against fixed results, without booting the game. The
// fixture gives each test a fresh controller and runs InitiateOnce on it before prices or rewards
// are read. The tests then set the run's fields directly and compare what the menu functions
// return.
struct Rules : ::testing::Test {
    GameController gc;
    void SetUp() override { gc.InitiateOnce(false); }
};

TEST_F(Rules, UpgradedStatistics) {
    // 9/9 * (100 - 90) * 0.35 * 3 + 90 = 100.5, so the result is not capped at 100.
    EXPECT_FLOAT_EQ(menu::UpgradedStat(90, 3, 9, 9), 100.5f);  // car 9 speed at level 3
    EXPECT_NEAR(menu::UpgradedStat(40, 1, 1, 9), 42.33f, 0.005f);  // car 1 power at level 1
    EXPECT_FLOAT_EQ(menu::UpgradedStat(40, 0, 1, 9), 40.f);
    // Single precision in the stated order: n / N first.
    const float n = 5.f / 9.f;
    // Compared exactly, about 66.39: multiplying in another order may change the last bit and
    // fail.
    EXPECT_EQ(menu::UpgradedStat(45, 2, 5, 9), n * (100.f - 45.f) * 0.35f * 2.f + 45.f);
}

TEST_F(Rules, Prices) {
    EXPECT_EQ(menu::CarPrice(gc, 1), 0);
    EXPECT_EQ(menu::CarPrice(gc, 2), 6000);
    EXPECT_EQ(menu::CarPrice(gc, 9), 48000);
    // Indexed by the level already reached. The four kinds cost the same, and car 9 pays nine
    // times car 1's price: 9 * 400 = 3600.
    const int car1[] = {400, 600, 800}, car9[] = {3600, 5400, 7200};
    for (int kind = 0; kind < 4; ++kind)
        for (int level = 0; level < 3; ++level) {
            EXPECT_EQ(menu::UpgradePrice(gc, 1, kind, level), car1[level]);
            EXPECT_EQ(menu::UpgradePrice(gc, 9, kind, level), car9[level]);
        }
    EXPECT_EQ(menu::UpgradePrice(gc, 1, 0, 3), -1);  // no level beyond 3
    EXPECT_EQ(menu::UpgradePrice(gc, 1, 4, 0), -1);
}

// 59.9996 s rounds to 60000 ms and reads 01:00; 59.9994 s gives 59999 ms and is cut to 59 s. Whole
// hours are dropped, and a negative time reads as zero.
TEST(ResultText, TimesAreRoundedToMillisecondsThenTruncatedToSeconds) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{65.9f, "01:05"}, {59.9996f, "01:00"}, {59.9994f, "00:59"}, {102, "01:42"},
                 {3600 + 65, "01:05"}, {0, "00:00"}, {-1, "00:00"}};
    for (const Case& c : cases) EXPECT_EQ(menu::FormatMinutesSeconds(c.seconds), c.text) << c.seconds;
}

TEST_F(Rules, RaceSummaryLines) {
    gc.currentLevel = 2;
    gc.InitiateEveryTime();  // the run is of level 2
    gc.moneyGainedCoins = 120;
    gc.moneyGainedStunts = 100;  // two flips at 50
    gc.runTime = 102;
    gc.playerPlace = 1;
    EXPECT_EQ(menu::RaceSummary(gc), "Coins: $120\nBonus: $1500\nStunts: $100\nTime: 01:42");
    gc.playerPlace = 4;
    EXPECT_EQ(menu::RaceSummary(gc), "Coins: $120\nBonus: $0\nStunts: $100\nTime: 01:42");
    gc.playerPlace = 1;
    // Death cancels the bonus even in first place; coins and stunts still show.
    gc.death = true;
    EXPECT_EQ(menu::RaceSummary(gc), "Coins: $120\nBonus: $0\nStunts: $100\nTime: 01:42");
}

TEST_F(Rules, GhostRunSummaries) {
    gc.runTime = 107;
    gc.bestRunTime = 95;
    EXPECT_EQ(menu::TimeSummary(gc), "Time: 01:47\tBestTime: 01:35");
    gc.score = 230;
    gc.bestScore = 410;
    EXPECT_EQ(menu::ScoreSummary(gc), "Score: 230\tBestScore: 410");
    std::int64_t span = 0;
    gc.gameMode = gameModes::Time;
    gc.runTime = 59.9996f;
    EXPECT_EQ(menu::Summary(gc, span), "Time: 01:00\tBestTime: 01:35");
    // A mode value without a summary gives an empty text.
    gc.gameMode = gameModes(7);
    EXPECT_EQ(menu::Summary(gc, span), "");
}

}  // namespace
