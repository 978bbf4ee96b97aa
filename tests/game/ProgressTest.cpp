// Saved progress: the byte forms of the two arrays, a save and a load through the real store,
// and start-up with stored values the game never writes.
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "engine/storage/KeyValueStore.h"
#include "publisher/Kesh_Controller.h"

using namespace game_test;
using Kesh::Kesh_Controller;

namespace {

// Builds a grid from its cells listed row by row, so cell (r, c) is values[r * cols + c]. Nothing
// here compares the number of values with rows * cols; the caller has to pass a matching list,
// such as 36 values for 9 by 4.
engine::Int32Grid Grid(int rows, int cols, std::vector<std::int32_t> values) {
    engine::Int32Grid g;
    g.rows = rows;
    g.cols = cols;
    g.values = std::move(values);
    return g;
}

// Writes keys into the progress store of a data folder before the game starts.
void Seed(const std::filesystem::path& dir, const std::function<void(engine::KeyValueStore&)>& fill) {
    // The cases rely on this being the same file the game opens in its data folder. The store
    // object is local, so it is gone again before the test creates its Game.
    auto store = engine::KeyValueStore::Open(dir / "progress.db");
    fill(*store);
    // A gtest ASSERT can stand only in a function that returns void, which is why the filling is
    // done through a callback and nothing is returned.
    ASSERT_TRUE(store->Save());
}

// Encodes with the game's own converter, so a seeded array has the byte form a real save has.
// Cases that need malformed bytes append to this result or write raw bytes instead.
std::vector<std::uint8_t> Ints(std::initializer_list<std::int32_t> v) {
    return *Kesh_Controller::ConvertToByteArray(std::vector<std::int32_t>(v));
}

}  // namespace

TEST(ProgressBytes, IntegersAreFourLittleEndianBytesEach) {
    // 256 is 0x00000100, so with the low byte first its 1 lands in the second byte of the group:
    // 00 01 00 00.
    EXPECT_EQ(*Kesh_Controller::ConvertToByteArray(std::vector<std::int32_t>{1, 256}),
              (std::vector<std::uint8_t>{0x01, 0, 0, 0, 0, 0x01, 0, 0}));
    // Negative numbers are stored in two's complement: -2 is 0xfffffffe, and its low byte fe comes
    // first.
    EXPECT_EQ(*Kesh_Controller::ConvertToByteArray(std::vector<std::int32_t>{-2}),
              (std::vector<std::uint8_t>{0xfe, 0xff, 0xff, 0xff}));
    // No value in gives no value out, in both directions, rather than an empty array.
    EXPECT_FALSE(Kesh_Controller::ConvertToByteArray(std::nullopt));
    EXPECT_FALSE(Kesh_Controller::ConvertToArray(std::nullopt));
    // A trailing partial group is dropped.
    EXPECT_EQ(*Kesh_Controller::ConvertToArray(std::vector<std::uint8_t>{0x01, 0, 0, 0, 0x07, 0x01}),
              (std::vector<std::int32_t>{1}));
}

TEST(ProgressBytes, UpgradeGridIsThe182ByteStream) {
    const auto zeros = *Kesh_Controller::ConvertToByteArray2(Grid(9, 4, std::vector<std::int32_t>(36, 0)));
    // Checked with ASSERT because the lines below read the first 37 bytes and the last one. The
    // size adds up as 37 leading bytes, 36 values of 4 bytes (144) and one closing byte: 182.
    ASSERT_EQ(zeros.size(), 182u);
    const std::vector<std::uint8_t> head = {0x00, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0, 0, 0, 0,
                                            0x07, 1, 0, 0, 0, 0x02, 2, 0, 0, 0, 9, 0, 0, 0, 4, 0, 0, 0, 0x00, 0x08};
    EXPECT_EQ(std::vector<std::uint8_t>(zeros.begin(), zeros.begin() + 37), head);
    EXPECT_EQ(zeros.back(), 11);

    // The values of the platform-written fixture give exactly its bytes, and read back with their shape.
    std::vector<std::int32_t> values(36);
    // Each cell gets a number of its own that tells its place, so swapped rows and columns would
    // show: row 2, column 3 holds 23 and sits at index 11.
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 4; ++j) values[size_t(i * 4 + j)] = 10 * i + j;
    // Four cells are then overwritten with negative numbers and both ends of the 32-bit range, so
    // that sign and all four bytes of a value are put to the test.
    values[3 * 4 + 1] = -1;
    values[6 * 4 + 2] = 2147483647;
    // The smallest 32-bit integer is written as a subtraction because 2147483648 by itself does
    // not fit an int.
    values[7 * 4 + 0] = -2147483647 - 1;
    values[8 * 4 + 3] = -7;
    const auto fixture = ReadBytes(Fixture("grid_9x4_values.bin"));
    // Both directions are held against the same file. A round trip alone would also pass if writer
    // and reader shared the same mistake.
    EXPECT_EQ(*Kesh_Controller::ConvertToByteArray2(Grid(9, 4, values)), fixture);
    auto back = Kesh_Controller::ConvertToArray2(fixture);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, Grid(9, 4, values));
    // A second shape shows that rows and columns are read from the bytes and not assumed to be 9
    // and 4.
    auto other = Kesh_Controller::ConvertToArray2(*Kesh_Controller::ConvertToByteArray2(Grid(2, 3, {1, 2, 3, 4, 5, 6})));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->rows, 2);
    EXPECT_EQ(other->cols, 3);
}

// Nothing is seeded here, so each value below is what start-up gives when the store has no keys
// for it.
TEST(Progress, FirstStartHasTheDefaults) {
    TempDir dir;
    Game game(dir.path);
    ASSERT_TRUE(game.BootToTitle());
    GameController& gc = *game.gc();
    EXPECT_EQ(gc.currentLevel, 1);
    EXPECT_EQ(gc.selectableLevels, 1);
    EXPECT_EQ(gc.totalLevels, 30);
    EXPECT_EQ(gc.gameMode, gameModes::Race);
    // Cars are numbered from 1 but stored from index 0, so the single 1 in front means that car 1
    // is owned, which agrees with currentCar below.
    EXPECT_EQ(gc.ownedCars, (std::vector<std::int32_t>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(gc.currentCar, 1);
    EXPECT_EQ(gc.garageSelectedCar, 1);
    EXPECT_EQ(gc.totalMoney, 0);
    EXPECT_FALSE(gc.done);
    EXPECT_EQ(gc.unlockedUpgrades, Grid(9, 4, std::vector<std::int32_t>(36, 0)));
    EXPECT_EQ(gc.moneyUnlockUpgrade, Grid(4, 3, {400, 600, 800, 400, 600, 800, 400, 600, 800, 400, 600, 800}));
    // An ASSERT, since the loop below indexes the list up to 29.
    ASSERT_EQ(gc.listMovementTime.size(), 30u);
    for (int i = 0; i < 30; ++i) {
        EXPECT_FALSE(gc.listMovementTime[size_t(i)]);
        EXPECT_FALSE(gc.listMovementScore[size_t(i)]);
    }
}

// Two games run one after the other on the same folder. The values set in the first differ from
// the first-start defaults, so a field that was not stored or not loaded would come back as its
// default and fail.
TEST(Progress, SaveThenLoadKeepsEveryField) {
    TempDir dir;
    std::vector<std::int32_t> upgrades(36);
    // With four columns each row becomes 0, 1, 2, 3: all the valid upgrade levels, none of which
    // start-up has to correct.
    for (int i = 0; i < 36; ++i) upgrades[size_t(i)] = i % 4;
    {
        // The inner scope destroys the first game before the second opens the same folder, so the
        // second can know the values only from what was stored.
        Game game(dir.path);
        ASSERT_TRUE(game.BootToTitle());
        GameController& gc = *game.gc();
        // The values must also be valid together, or start-up would change them: level 7 is within
        // the 12 selectable ones, and car 4 is owned because ownedCars[3] is 1.
        gc.currentLevel = 7;
        gc.selectableLevels = 12;
        gc.currentCar = 4;
        gc.done = true;
        gc.totalMoney = 123456;
        gc.ownedCars = {1, 0, 1, 1, 0, 0, 1, 0, 1};
        gc.unlockedUpgrades = Grid(9, 4, upgrades);
        gc.SaveProgress();
        EXPECT_EQ(game.store().GetBytes("unlockedUpgrades")->size(), 182u);
        // Nine cars at four bytes each.
        EXPECT_EQ(game.store().GetBytes("ownedCars")->size(), 36u);
    }
    Game game(dir.path);
    ASSERT_TRUE(game.BootToTitle());
    GameController& gc = *game.gc();
    EXPECT_EQ(gc.currentLevel, 7);
    EXPECT_EQ(gc.selectableLevels, 12);
    EXPECT_EQ(gc.currentCar, 4);
    // This field was not set before the save; at start-up it follows the stored current car.
    EXPECT_EQ(gc.garageSelectedCar, 4);
    EXPECT_TRUE(gc.done);
    EXPECT_EQ(gc.totalMoney, 123456);
    EXPECT_EQ(gc.ownedCars, (std::vector<std::int32_t>{1, 0, 1, 1, 0, 0, 1, 0, 1}));
    EXPECT_EQ(gc.unlockedUpgrades, Grid(9, 4, upgrades));
}

// Saves follow one another (one per screen change): each stores the grid and the other values as
// they are at that save, an unchanged grid included, and what the last one stored is read back.
TEST(Progress, EachSaveStoresTheValuesAsTheyAreThen) {
    TempDir dir;
    std::vector<std::int32_t> upgrades(36, 0);
    {
        Game game(dir.path);
        ASSERT_TRUE(game.BootToTitle());
        GameController& gc = *game.gc();
        // Decodes what the running game's store holds at the moment of the call. The result stays
        // optional, so a missing or unreadable grid compares unequal to the expected one instead
        // of being dereferenced.
        auto storedGrid = [&] { return Kesh_Controller::ConvertToArray2(game.store().GetBytes("unlockedUpgrades")); };
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            // Rounds 0, 1 and 2 set indices 0, 5 and 10 to 1, 2 and 3. The vector lives outside
            // the loop, so earlier changes stay in it and each grid differs from the one before.
            upgrades[size_t(round * 5)] = round + 1;
            gc.unlockedUpgrades = Grid(9, 4, upgrades);
            gc.SaveProgress();
            EXPECT_EQ(storedGrid(), Grid(9, 4, upgrades));
            gc.totalMoney = 1000 * (round + 1);
            gc.SaveProgress();  // the grid as it was
            EXPECT_EQ(storedGrid(), Grid(9, 4, upgrades));
            EXPECT_EQ(game.store().GetInt("totalMoney"), 1000 * (round + 1));
        }
        // No new grid is assigned here, just one cell written, so a save that noticed only
        // whole-grid assignments would miss it. Index 35 is row 8, column 3.
        gc.unlockedUpgrades.values[35] = 3;  // changed in place
        gc.SaveProgress();
        upgrades[35] = 3;
        EXPECT_EQ(storedGrid(), Grid(9, 4, upgrades));
    }
    Game game(dir.path);
    ASSERT_TRUE(game.BootToTitle());
    EXPECT_EQ(game.gc()->unlockedUpgrades, Grid(9, 4, upgrades));
    // The last round stored 1000 * (2 + 1).
    EXPECT_EQ(game.gc()->totalMoney, 3000);
}

// Stored values the game never writes: start-up still reaches the title screen, every table
// lookup stays in range, and each valid value is kept.
struct StoredCase {
    // Ends up in the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Runs on the store before the game exists; check runs after start-up, once the rules common
    // to all cases have been tested.
    std::function<void(engine::KeyValueStore&)> fill;
    std::function<void(const GameController&)> check;
};

class StoredValues : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredValues, StartUpKeepsTheValidValues) {
    TempDir dir;
    Seed(dir.path, GetParam().fill);
    Game game(dir.path);
    ASSERT_TRUE(game.BootToTitle());
    const GameController& gc = *game.gc();
    // Sizes come first and with ASSERT, because the owned-car lookup further down and the checks
    // of the cases index into these arrays.
    ASSERT_EQ(gc.ownedCars.size(), 9u);
    ASSERT_EQ(gc.unlockedUpgrades.rows, 9);
    ASSERT_EQ(gc.unlockedUpgrades.cols, 4);
    ASSERT_EQ(gc.unlockedUpgrades.values.size(), 36u);
    for (auto v : gc.unlockedUpgrades.values) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 3);
    }
    EXPECT_GE(gc.currentLevel, 1);
    // Together with the lower bound above, this also means that at least one level is selectable.
    EXPECT_LE(gc.currentLevel, gc.selectableLevels);
    EXPECT_LE(gc.selectableLevels, 30);
    EXPECT_GE(gc.currentCar, 1);
    EXPECT_LE(gc.currentCar, 9);
    // The selected car has to be an owned one; car 1 is entry 0.
    EXPECT_EQ(gc.ownedCars[size_t(gc.currentCar - 1)], 1);
    EXPECT_GE(gc.totalMoney, 0);
    GetParam().check(gc);
}

// Each entry pairs stored values with what start-up must make of them. Owned cars are cut or
// filled with 0 to nine entries, values other than 0 and 1 become 0, and car 1 is owned whatever
// was stored. So the eleven entries 0, 1, 7, -1, 1, ... become 1, 1, 0, 0, 1, 1, 1, 1, 1.
INSTANTIATE_TEST_SUITE_P(
    Progress, StoredValues,
    ::testing::Values(
        StoredCase{"OwnedCarsOfFiveEntries",
                   [](auto& s) { s.SetBytes("ownedCars", Ints({1, 1, 0, 1, 1})); },
                   [](auto& gc) { EXPECT_EQ(gc.ownedCars, (std::vector<std::int32_t>{1, 1, 0, 1, 1, 0, 0, 0, 0})); }},
        StoredCase{"OwnedCarsEmpty",
                   [](auto& s) { s.SetBytes("ownedCars", std::vector<std::uint8_t>{}); },
                   [](auto& gc) { EXPECT_EQ(gc.ownedCars, (std::vector<std::int32_t>{1, 0, 0, 0, 0, 0, 0, 0, 0})); }},
        StoredCase{"OwnedCarsNotAMultipleOfFour",
                   [](auto& s) {
                       // Three integers give 12 bytes, and the two added ones make 14. The partial
                       // group is dropped, the three whole entries are kept, and six zeros fill
                       // the rest.
                       auto b = Ints({1, 0, 1});
                       b.push_back(0x01);
                       b.push_back(0x00);
                       s.SetBytes("ownedCars", b);
                   },
                   [](auto& gc) { EXPECT_EQ(gc.ownedCars, (std::vector<std::int32_t>{1, 0, 1, 0, 0, 0, 0, 0, 0})); }},
        StoredCase{"OwnedCarsBeyondNineAndOddValues",
                   [](auto& s) { s.SetBytes("ownedCars", Ints({0, 1, 7, -1, 1, 1, 1, 1, 1, 1, 1})); },
                   [](auto& gc) { EXPECT_EQ(gc.ownedCars, (std::vector<std::int32_t>{1, 1, 0, 0, 1, 1, 1, 1, 1})); }},
        StoredCase{"GridOfAnotherShapeKeepsTheOverlap",
                   [](auto& s) {
                       // Two rows of six, where the game uses nine rows of four. Only rows 0 and 1
                       // with columns 0 to 3 exist in both shapes.
                       s.SetBytes("unlockedUpgrades", *Kesh_Controller::ConvertToByteArray2(
                                                          Grid(2, 6, {1, 2, 3, 1, 2, 3, 3, 2, 1, 3, 2, 1})));
                   },
                   [](auto& gc) {
                       std::vector<std::int32_t> expected(36, 0);
                       // Cells keep their row and column, not their index: stored row 1 starts at
                       // index 6 but has to land at index 4. A plain copy of the values would put
                       // 2, 3 there instead of 3, 2.
                       for (int c = 0; c < 4; ++c) {
                           expected[size_t(c)] = std::vector<int>{1, 2, 3, 1}[size_t(c)];
                           expected[size_t(4 + c)] = std::vector<int>{3, 2, 1, 3}[size_t(c)];
                       }
                       EXPECT_EQ(gc.unlockedUpgrades.values, expected);
                   }},
        StoredCase{"GridThatDoesNotDecode",
                   [](auto& s) {
                       s.SetBytes("unlockedUpgrades", std::vector<std::uint8_t>{0x00, 0x01, 0x02, 0x03, 0xff});
                       // A valid value next to the unreadable one: a grid that fails to decode
                       // must not take the other keys with it.
                       s.SetInt("totalMoney", 900);
                   },
                   [](auto& gc) {
                       EXPECT_EQ(gc.unlockedUpgrades.values, std::vector<std::int32_t>(36, 0));
                       EXPECT_EQ(gc.totalMoney, 900);
                   }},
        StoredCase{"UpgradeLevelsOutOfRange",
                   [](auto& s) {
                       std::vector<std::int32_t> v(36, 2);
                       v[0] = 9;
                       v[5] = -4;
                       s.SetBytes("unlockedUpgrades", *Kesh_Controller::ConvertToByteArray2(Grid(9, 4, v)));
                   },
                   [](auto& gc) {
                       // Levels are limited to 0 to 3 cell by cell, so 9 becomes 3 and -4 becomes
                       // 0, while the neighbour at index 6 keeps its 2.
                       EXPECT_EQ(gc.unlockedUpgrades.values[0], 3);
                       EXPECT_EQ(gc.unlockedUpgrades.values[5], 0);
                       EXPECT_EQ(gc.unlockedUpgrades.values[6], 2);
                   }},
        StoredCase{"LevelsOutOfRange",
                   [](auto& s) {
                       s.SetInt("currentLevel", 99);
                       s.SetInt("selectableLevels", 45);
                   },
                   [](auto& gc) {
                       EXPECT_EQ(gc.selectableLevels, 30);
                       // The level has to be limited by the corrected number of selectable levels;
                       // held against the stored 45 it would end up beyond the 30 that exist.
                       EXPECT_EQ(gc.currentLevel, 30);
                   }},
        StoredCase{"LevelBelowOne",
                   [](auto& s) {
                       s.SetInt("currentLevel", -3);
                       s.SetInt("selectableLevels", 0);
                   },
                   [](auto& gc) {
                       EXPECT_EQ(gc.selectableLevels, 1);
                       EXPECT_EQ(gc.currentLevel, 1);
                   }},
        StoredCase{"LevelAboveTheUnlockedOnes",
                   [](auto& s) {
                       // Each number is valid by itself, but level 9 is not among the 4 selectable
                       // ones, so the level gives way and the count stays.
                       s.SetInt("currentLevel", 9);
                       s.SetInt("selectableLevels", 4);
                   },
                   [](auto& gc) {
                       EXPECT_EQ(gc.selectableLevels, 4);
                       EXPECT_EQ(gc.currentLevel, 4);
                   }},
        StoredCase{"CarOutOfRange",
                   [](auto& s) {
                       s.SetInt("currentCar", 12);
                       // All nine cars are owned, so the number 12 is the only thing wrong. Unlike
                       // a level, it is not limited to the nearest valid number but goes back to
                       // car 1.
                       s.SetBytes("ownedCars", Ints({1, 1, 1, 1, 1, 1, 1, 1, 1}));
                   },
                   [](auto& gc) { EXPECT_EQ(gc.currentCar, 1); }},
        StoredCase{"CarNotOwned",
                   [](auto& s) {
                       // Car 6 exists, but the two stored entries are filled up with zeros, so
                       // entry 5 says it is not owned.
                       s.SetInt("currentCar", 6);
                       s.SetBytes("ownedCars", Ints({1, 1}));
                   },
                   [](auto& gc) { EXPECT_EQ(gc.currentCar, 1); }},
        StoredCase{"OwnedCarKept",
                   [](auto& s) {
                       // The counterpart of the case above: car 2 is entry 1 and owned, so the
                       // choice must not be reset.
                       s.SetInt("currentCar", 2);
                       s.SetBytes("ownedCars", Ints({1, 1}));
                   },
                   [](auto& gc) { EXPECT_EQ(gc.currentCar, 2); }},
        StoredCase{"NegativeMoney",
                   [](auto& s) {
                       s.SetInt("totalMoney", -500);
                       s.SetInt("selectableLevels", 6);
                   },
                   [](auto& gc) {
                       EXPECT_EQ(gc.totalMoney, 0);
                       EXPECT_EQ(gc.selectableLevels, 6);
                   }},
        StoredCase{"KeysOfAnotherKind",
                   [](auto& s) {
                       // The keys exist but hold another type than the game saves under them: a
                       // bool for an integer, integers for byte arrays. Start-up has to get past
                       // them; the common checks cover the shape and range of the grid.
                       s.SetBool("currentLevel", true);
                       s.SetInt("ownedCars", 5);
                       s.SetInt("unlockedUpgrades", 3);
                   },
                   [](auto& gc) {
                       EXPECT_EQ(gc.currentLevel, 1);
                       EXPECT_EQ(gc.ownedCars[0], 1);
                   }}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });
