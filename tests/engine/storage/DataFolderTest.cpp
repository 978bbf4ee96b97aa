/*
 * Checks how the folder for saved data is chosen, created and used to build file paths. The tests
 * of the search order hand Resolve a made-up environment, so the machine's own variables don't
 * matter; one test sets the real XDG_DATA_HOME and puts it back. The choice runs from an explicit
 * override to XDG_DATA_HOME, then HOME, then the user database. Creation is tried in a temporary
 * folder, while File is checked on a path alone.
 */
#include <gtest/gtest.h>

#include <map>

#include "StorageTestSupport.h"
#include "engine/storage/DataFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

DataFolder::Environment Env(std::map<std::string, std::string> vars) {
    // The lambda owns its map, so it can outlive the caller's. A name not in the map gives
    // nullopt, which is distinct from a variable set to an empty string.
    return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
        const auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

}  // namespace

TEST(DataFolder, OverrideComesFirst) {
    const auto env = Env({{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}});
    // An override is the whole path: the name is not added to it, as it is below XDG_DATA_HOME.
    EXPECT_EQ(DataFolder::Resolve("ridgeline", fs::path("/games/rally"), env).Path(), fs::path("/games/rally"));
    EXPECT_EQ(DataFolder::Resolve("ridgeline", fs::path("saves"), env).Path(), fs::current_path() / "saves");
    // An empty override is no override.
    EXPECT_EQ(DataFolder::Resolve("ridgeline", fs::path(), env).Path(), fs::path("/xdg/ridgeline"));
}

TEST(DataFolder, XdgDataHomeThenHome) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* expected;
    };
    // The expected path shows which variable won. A relative XDG_DATA_HOME is passed over for
    // HOME, not resolved against the working directory as a relative override is.
    const Case cases[] = {
        {{{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/p"}}, "/data/ridgeline"},
        {{{"HOME", "/home/p"}}, "/home/p/.local/share/ridgeline"},
        {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}}, "/home/p/.local/share/ridgeline"},
        {{{"XDG_DATA_HOME", "relative/data"}, {"HOME", "/home/p"}}, "/home/p/.local/share/ridgeline"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataFolder::Resolve("ridgeline", std::nullopt, Env(c.env)).Path(), fs::path(c.expected)) << c.expected;

    // Neither set: the home folder of the user database, still under .local/share.
    const fs::path fallback = DataFolder::Resolve("ridgeline", std::nullopt, Env({})).Path();
    EXPECT_TRUE(fallback.is_absolute()) << fallback;
    EXPECT_EQ(fallback.filename(), "ridgeline");
}

TEST(DataFolder, RealEnvironmentIsRead) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("XDG_DATA_HOME", "/from/env", 1);
    EXPECT_EQ(DataFolder::Resolve("ridgeline").Path(), fs::path("/from/env/ridgeline"));
    if (saved) setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

TEST(DataFolder, EnsureExistsCreatesParents) {
    storage_test::TempDir dir;
    const DataFolder folder(dir.path / "a" / "b" / "ridgeline");
    EXPECT_TRUE(folder.EnsureExists());
    EXPECT_TRUE(fs::is_directory(folder.Path()));
    EXPECT_TRUE(folder.EnsureExists());

    // A regular file can't be a parent folder, so creation fails here even for root.
    storage_test::WriteBytes(dir.path / "file", {1});
    storage_test::LogCapture log;
    EXPECT_FALSE(DataFolder(dir.path / "file" / "ridgeline").EnsureExists());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "cannot create the data folder"));
}

TEST(DataFolder, FileAcceptsOnlyPlainNames) {
    const DataFolder folder(fs::path("/data/ridgeline"));
    for (const char* name : {"progress.db", "btcache0", "bscache29", ".hidden", "...", "a b", "x..y"}) {
        const auto file = folder.File(name);
        ASSERT_TRUE(file) << name;
        EXPECT_EQ(*file, fs::path("/data/ridgeline") / name);
        EXPECT_EQ(file->parent_path(), folder.Path()) << name;
    }
    // The explicit length 17 (8 characters, the zero byte, 8 more) keeps what follows the zero
    // byte. Without it the string would end at "btcache0", a name accepted above.
    const std::string rejected[] = {
        "", ".", "..", "a/b", "../progress.db", "/etc/passwd", "dir/", "a\\b", "..\\..\\x",
        std::string("btcache0\0/../../x", 17), std::string(256, 'n'),
    };
    for (const auto& name : rejected) EXPECT_FALSE(folder.File(name)) << name;
    EXPECT_TRUE(folder.File(std::string(255, 'n')));
}
