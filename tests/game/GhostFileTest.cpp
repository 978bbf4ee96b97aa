// Ghost records and their cache files: byte for byte what the platform's serialiser wrote, read
// back to the values, the file names per level and mode, and the files start-up cannot use.
#include <gtest/gtest.h>

#include <fstream>

#include "GameTestSupport.h"
#include "ghost/GhostTestSupport.h"
#include "ghost/SerializableVector3.h"

using namespace game_test;
using ghost_test::ExpectSameGhost;

namespace {

// Compares ghost records and their cache files with fixtures: each ghost exists as a .json file
// with its values and a .bin file with the expected bytes. GhostFromJson builds the record from
// the first, and the tests save it and compare with the second, or load the second and compare
// with the record. Saving and loading need a booted game, which the GhostFiles fixture provides,
// while the start-up test puts its files in the folder before the game boots.
std::shared_ptr<GhostMovementList> GhostFromJson(const std::string& name) {
    std::ifstream in(Fixture(name + ".json"));
    const auto json = nlohmann::json::parse(in);
    auto items = std::make_shared<GhostMovementItems>();
    for (const auto& item : json["items"]) {
        engine::Vec3 p{item["position"][0].get<float>(), item["position"][1].get<float>(), item["position"][2].get<float>()};
        engine::Vec3 r{item["rotation"][0].get<float>(), item["rotation"][1].get<float>(), item["rotation"][2].get<float>()};
        items->push_back(std::make_shared<GhostMovementItem>(p, r, item["time"].get<float>()));
    }
    return std::make_shared<GhostMovementList>(json["best"].get<float>(), items);
}

// The game, booted, with its data folder ready for ghost files.
class GhostFiles : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<Game>(dir.path);
        ASSERT_TRUE(game->BootToTitle());
    }
    TempDir dir;
    std::unique_ptr<Game> game;
};

}  // namespace

TEST(SerializableVector3, TextForm) {
    // Whole numbers are written without a decimal point and fractions in their short form, so 2.5
    // has no trailing zeros.
    EXPECT_EQ(SerializableVector3(1, 2.5f, -3).ToString(), "[1, 2.5, -3]");
    EXPECT_EQ(SerializableVector3(0.1f, 0, 359.5f).ToString(), "[0.1, 0, 359.5]");
    engine::Vec3 v = SerializableVector3(engine::Vec3(4, 5, 6));
    EXPECT_EQ(v, engine::Vec3(4, 5, 6));
}

TEST_F(GhostFiles, SaveWritesThePlatformsBytesAndLoadReadsThemBack) {
    // No item, one item and several: the empty ghost covers a list with nothing to write or read.
    for (const std::string name : {"ghost_empty", "ghost_one", "ghost_small"}) {
        SCOPED_TRACE(name);
        auto ghost = GhostFromJson(name);
        ASSERT_TRUE(GameController::Save("btcache4", *ghost));
        EXPECT_EQ(ReadBytes(dir.path / "btcache4"), ReadBytes(Fixture(name + ".bin")));
        // The save goes through a .tmp file beside the target, and none may be left after a
        // success.
        EXPECT_FALSE(std::filesystem::exists(dir.path / "btcache4.tmp"));

        // The fixture's bytes go in under another name, so loading is tested on its own and not on
        // what Save has just written.
        WriteBytes(dir.path / "bscache8", ReadBytes(Fixture(name + ".bin")));
        auto loaded = GameController::Load<GhostMovementList>("bscache8");
        ASSERT_TRUE(loaded);
        ExpectSameGhost(*loaded, *ghost);
    }
}

TEST_F(GhostFiles, AShorterGhostReplacesALongerFileCompletely) {
    ASSERT_TRUE(GameController::Save("btcache2", *GhostFromJson("ghost_small")));
    auto one = GhostFromJson("ghost_one");
    ASSERT_TRUE(GameController::Save("btcache2", *one));
    // If the file were overwritten in place, the tail of the longer ghost would follow the shorter
    // one and this comparison would fail.
    EXPECT_EQ(ReadBytes(dir.path / "btcache2"), ReadBytes(Fixture("ghost_one.bin")));
    auto loaded = GameController::Load<GhostMovementList>("btcache2");
    ASSERT_TRUE(loaded);
    ExpectSameGhost(*loaded, *one);
}

TEST_F(GhostFiles, AFailedSaveLeavesTheOldFile) {
    ASSERT_TRUE(GameController::Save("btcache3", *GhostFromJson("ghost_one")));
    // The temporary file cannot be created: a folder holds its name.
    std::filesystem::create_directory(dir.path / "btcache3.tmp");
    EXPECT_FALSE(GameController::Save("btcache3", *GhostFromJson("ghost_small")));
    EXPECT_EQ(ReadBytes(dir.path / "btcache3"), ReadBytes(Fixture("ghost_one.bin")));
    // A name that leads out of the data folder is refused, and no file appears in the parent
    // folder.
    EXPECT_FALSE(GameController::Save("../escape", *GhostFromJson("ghost_one")));
    EXPECT_FALSE(std::filesystem::exists(dir.path.parent_path() / "escape"));
}

TEST(GhostCache, StartUpReadsEachLevelsFilesAndSkipsTheUnusable) {
    TempDir dir;
    // Level 1's Time ghost, level 30's Score ghost, and files start-up cannot use.
    WriteBytes(dir.path / "btcache0", ReadBytes(Fixture("ghost_one.bin")));
    // File numbers are one below the level: level 30 reads bscache29, as level 1 reads btcache0.
    WriteBytes(dir.path / "bscache29", ReadBytes(Fixture("ghost_small.bin")));
    WriteBytes(dir.path / "btcache1", ReadBytes(Fixture("grid_9x4_values.bin")));  // another type
    auto truncated = ReadBytes(Fixture("ghost_small.bin"));
    // Cut to half its size, so the data ends before the record is complete.
    truncated.resize(truncated.size() / 2);
    WriteBytes(dir.path / "btcache2", truncated);
    WriteBytes(dir.path / "bscache3", {0x42, 0x13, 0x37});
    std::filesystem::create_directory(dir.path / "bscache4");  // not a file at all

    // The files have to be in place by now, because the caches are read while the game boots.
    Game game(dir.path);
    ASSERT_TRUE(game.BootToTitle());
    const GameController& gc = *game.gc();
    for (int i = 0; i < 30; ++i) {
        // An unusable file leaves its slot empty, just like a missing one, and does not stop the
        // later levels from loading.
        EXPECT_EQ(bool(gc.listMovementTime[size_t(i)]), i == 0) << "btcache" << i;
        EXPECT_EQ(bool(gc.listMovementScore[size_t(i)]), i == 29) << "bscache" << i;
    }
    ExpectSameGhost(*gc.listMovementTime[0], *GhostFromJson("ghost_one"));
    ExpectSameGhost(*gc.listMovementScore[29], *GhostFromJson("ghost_small"));
    EXPECT_EQ(gc.listMovementTime[0]->count(), 1u);
    EXPECT_EQ((*gc.listMovementTime[0]->list)[0]->time, 0.f);
}
