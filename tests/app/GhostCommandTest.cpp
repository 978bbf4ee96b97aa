// `ridgeline ghost show|check` through the real binary: a good file prints as JSON, a bad one
// gets a one-line reason and exit code 1, and check lists each cache file of a folder.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/RunBinary.h"
#include "support/TempDir.h"

using testsupport::ReadBytes;
using testsupport::RunGame;
using testsupport::TempDir;
using testsupport::WriteBytes;

namespace {

std::vector<std::uint8_t> Fixture(const std::string& name) {
    return ReadBytes(std::filesystem::path(RIDGELINE_FIXTURES_DIR) / "nrbf" / name);
}

}  // namespace

TEST(GhostCommand, ShowPrintsAGhostAsJson) {
    TempDir dir;
    WriteBytes(dir.path / "btcache0", Fixture("ghost_small.bin"));
    const auto r = RunGame({"ghost", "show", dir.File("btcache0")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto json = nlohmann::json::parse(r.output);
    EXPECT_EQ(json["best"], 37.25);
    EXPECT_EQ(json["capacity"], 8);
    EXPECT_EQ(json["count"], 5);
    // The file has room for 8 samples but holds 5, and just those 5 are printed. The assertion
    // also guards the indexes used below.
    ASSERT_EQ(json["samples"].size(), 5u);
    // Widened to double, the float nearest to one third would print as 0.3333333432674408 and fail
    // this comparison.
    EXPECT_EQ(json["samples"][3]["time"], 0.33333334);  // the float's own shortest form
    EXPECT_EQ(json["samples"][2]["rotation"], nlohmann::json({0, 180, 359.5}));
}

TEST(GhostCommand, BadFilesGetOneLineAndExitCodeOne) {
    TempDir dir;
    auto cut = Fixture("ghost_small.bin");
    // Keeps the first 300 bytes, so the stream breaks off early. The fixture must be longer than
    // that, since resize would otherwise pad it with zeros.
    cut.resize(300);
    WriteBytes(dir.path / "cut", cut);
    WriteBytes(dir.path / "grid", Fixture("grid_9x4_values.bin"));
    // The three files fail at different stages: the cut one cannot be parsed, the grid parses but
    // has the wrong root, and the missing one is never written.
    const std::pair<std::string, std::string> cases[] = {
        {"cut", "not a readable stream"},
        {"grid", "not a ghost: the root is an array"},
        {"missing", "no such file"},
    };
    for (const auto& [name, reason] : cases) {
        const auto r = RunGame({"ghost", "show", dir.File(name)});
        EXPECT_EQ(r.exitCode, 1) << name << ": " << r.output;
        EXPECT_NE(r.output.find(reason), std::string::npos) << name << ": " << r.output;
        // One newline in the whole output means that the reason is the only thing printed.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << name << ": " << r.output;
    }
}

// The number in a cache name counts from zero, so btcache0 belongs to level 1 and bscache29 to
// level 30, the last one. The bt prefix marks a Time ghost and bs a Score ghost.
TEST(GhostCommand, CheckListsWhichCacheFilesLoad) {
    TempDir dir;
    WriteBytes(dir.path / "btcache0", Fixture("ghost_one.bin"));
    WriteBytes(dir.path / "bscache29", Fixture("ghost_small.bin"));
    WriteBytes(dir.path / "bscache3", {0x42, 0x13});
    WriteBytes(dir.path / "btcache30", Fixture("ghost_one.bin"));  // no such level: not read
    WriteBytes(dir.path / "btcache01", Fixture("ghost_one.bin"));  // not a name the game writes
    auto r = RunGame({"ghost", "check", dir.path.string()});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("ok   btcache0   Time ghost of level 1: 1 sample, best 12.5"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ok   bscache29  Score ghost of level 30: 5 samples"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("bad  bscache3   not a readable stream"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("btcache30"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("btcache01"), std::string::npos) << r.output;
    // The total includes the bad file but not the two skipped names: two ok and one bad.
    EXPECT_NE(r.output.find("3 ghost files"), std::string::npos) << r.output;

    // With the bad file gone the same folder passes, so it alone caused the exit code 1; the
    // skipped names do not count as failures.
    std::filesystem::remove(dir.path / "bscache3");
    r = RunGame({"ghost", "check", dir.path.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;

    // Wrong usage exits with 2, apart from the 1 for bad files: no subcommand, no file, one
    // argument too many, an unknown subcommand. The first entry spells out its type because the
    // loop deduces the list's element type from it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"ghost"}, {"ghost", "show"}, {"ghost", "check", "a", "b"}, {"ghost", "list"}}) {
        r = RunGame(args);
        EXPECT_EQ(r.exitCode, 2) << args.back() << ": " << r.output;
        EXPECT_NE(r.output.find("Usage: ridgeline ghost"), std::string::npos) << r.output;
    }
}
