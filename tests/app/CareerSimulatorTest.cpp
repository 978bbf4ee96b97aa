#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <random>

#include "app/CareerSimulator.h"
#include "app/GameHost.h"
#include "engine/core/Application.h"
#include "game/GameController.h"
#include "support/RunBinary.h"

using namespace app;
namespace fs = std::filesystem;

namespace {

fs::path TempDir(const std::string& name) {
    fs::path p = fs::temp_directory_path() / (name + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(p);
    return p;
}

std::vector<nlohmann::json> ReadLog(const fs::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

// Boots the game on a data folder, reads its save and hands over the game state.
void WithSavedGame(const fs::path& data, const std::function<void(GameController&)>& with) {
    HostOptions h;
    h.headless = true;
    h.render = false;
    h.dataDir = data;
    GameHost host(h);
    ASSERT_TRUE(host.app().scenes().LoadScene("MainMenuMobile"));
    host.app().Step(1.0 / 60);
    ASSERT_NE(GameController::instance.get(), nullptr);
    with(*GameController::instance.get());
}

}  // namespace

// The first levels of a career: it wins them in order, buys in the garage with the garage's own
// buttons, and leaves a save that the game reads back as the career left it.
TEST(CareerSimulator, AShortCareerBuysInTheGarageAndTheStoreReadsItsProgressBack) {
    const fs::path data = TempDir("career-test");
    const fs::path log = data / "events.jsonl";
    CareerOptions o;
    o.seed = 3;
    o.lastLevel = 3;
    o.dataDir = data;
    o.eventLog = log.string();
    CareerResult c = SimulateCareer(o);
    ASSERT_FALSE(c.failed) << c.error;
    ASSERT_TRUE(c.completed);
    EXPECT_FALSE(c.stalled);
    ASSERT_FALSE(c.races.empty());
    EXPECT_EQ(c.races.back().level, 3);
    EXPECT_TRUE(c.races.back().win);
    ASSERT_FALSE(c.purchases.empty()) << "the first prizes buy upgrades of car 1";

    // Every purchase went through the garage: its upgrade (or purchase) event and the money it left.
    std::vector<nlohmann::json> bought;
    for (auto& e : ReadLog(log))
        if (e["event"] == "upgrade" || e["event"] == "purchase") bought.push_back(e);
    ASSERT_EQ(bought.size(), c.purchases.size());
    std::array<int, 4> levels{};
    for (size_t i = 0; i < bought.size(); ++i) {
        const CareerPurchase& p = c.purchases[i];
        EXPECT_EQ(bought[i]["totalMoney"].get<long long>(), p.moneyAfter);
        EXPECT_GT(p.price, 0);
        if (p.kind >= 0) {
            EXPECT_EQ(bought[i]["kind"].get<int>(), p.kind);
            EXPECT_EQ(bought[i]["level"].get<int>(), p.level);
            levels[size_t(p.kind)] = p.level;
        }
    }
    // Money only falls by what the garage charged; the next race starts with what was left.
    for (size_t i = 1; i < c.races.size(); ++i) {
        long long spent = 0;
        for (auto& p : c.purchases)
            if (p.afterRace == int(i) - 1) spent += p.price;
        EXPECT_EQ(c.races[i].moneyBefore, c.races[i - 1].moneyAfter - spent) << "race " << i;
    }

    WithSavedGame(data, [&](GameController& gc) {
        EXPECT_EQ(gc.selectableLevels, 4);
        EXPECT_EQ(gc.currentLevel, 4);
        EXPECT_EQ(gc.totalMoney, c.races.back().moneyAfter);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(gc.unlockedUpgrades.values[size_t(k)], levels[size_t(k)]) << "kind " << k;
    });

    // The same seed plays the same career.
    o.dataDir.reset();
    o.eventLog.clear();
    auto again = CareerToJson(SimulateCareer(o)), first = CareerToJson(c);
    for (auto* j : {&again, &first}) j->erase("wallSeconds");
    EXPECT_EQ(again, first);
    fs::remove_all(data);
}

// A level the driver cannot win stops the career: the exit code, the message and the event log say so.
TEST(CareerSimulator, AStallIsReportedAsAFailure) {
    const fs::path content = TempDir("career-stall-content");
    fs::copy(fs::path(RIDGELINE_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    const fs::path level = content / "levels" / "Level1.json";
    nlohmann::json l = nlohmann::json::parse(std::ifstream(level));
    l["timeLimit"] = 3.0;  // nobody reaches the finish in three seconds
    std::ofstream(level) << l.dump();
    const fs::path log = content / "events.jsonl";
    auto r = testsupport::RunProgram({RIDGELINE_BINARY, "sim", "--career", "--stall-tries", "2", "--events", log.string()},
                                     {"RIDGELINE_CONTENT=" + content.string()});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("stalled on level 1"), std::string::npos) << r.output;
    int stalls = 0, races = 0;
    for (auto& e : ReadLog(log)) {
        if (e["event"] == "career_stall") {
            ++stalls;
            EXPECT_EQ(e["level"], 1);
        }
        races += e["event"] == "career_race";
    }
    EXPECT_EQ(stalls, 1);
    EXPECT_EQ(races, 2);
    fs::remove_all(content);
}

// With the money for a better car, the career pages the garage to it, buys it with its buy
// button and races it; the save says it is owned and driven.
TEST(CareerSimulator, ItBuysTheBestCarItCanAffordAndDrivesIt) {
    const fs::path data = TempDir("career-car-test");
    WithSavedGame(data, [](GameController& gc) {
        gc.totalMoney = 12500;  // car 3 costs 12000: car 2 would be the worse buy
        gc.SaveProgress();
    });
    CareerOptions o;
    o.seed = 2;
    o.lastLevel = 1;
    o.dataDir = data;
    CareerResult c = SimulateCareer(o);
    ASSERT_FALSE(c.failed) << c.error;
    ASSERT_FALSE(c.purchases.empty());
    EXPECT_EQ(c.purchases[0].car, 3);
    EXPECT_EQ(c.purchases[0].kind, -1);
    EXPECT_EQ(c.purchases[0].moneyAfter, 500);
    ASSERT_FALSE(c.races.empty());
    EXPECT_EQ(c.races[0].car, 3);
    WithSavedGame(data, [](GameController& gc) {
        EXPECT_EQ(gc.currentCar, 3);
        EXPECT_EQ(gc.ownedCars, (std::vector<std::int32_t>{1, 0, 1, 0, 0, 0, 0, 0, 0}));
    });
    fs::remove_all(data);
}
