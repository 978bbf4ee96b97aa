/*
 * Checks the key-value store through real files: a test writes values, saves, lets the store go
 * out of scope and opens the same path again to see what lasted. Writes and deletions show in
 * reads at once but reach the file only with Save. Further tests give Open damaged, foreign or
 * newer files, folders it can't write to, and a file whose writer was killed in the middle of
 * saving. SQLite is also used directly to prepare files, and the log is captured to check what
 * Open reports.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <thread>

#include "StorageTestSupport.h"
#include "engine/storage/KeyValueStore.h"

using namespace engine;
using storage_test::LogCapture;
using storage_test::ReadBytes;
using storage_test::TempDir;
using storage_test::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Runs SQL on a store file directly, as another program (or a newer game) would.
void RawSql(const std::filesystem::path& file, const char* sql) {
    // ASSERT_EQ returns from the function it stands in, so it needs a void function and ends only
    // this helper, not the calling test.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    // The message stays null when the SQL succeeds, and sqlite3_free accepts null.
    sqlite3_free(message);
    sqlite3_close(db);
}

// Finds files renamed with a ".corrupt-" marker. With no suffix it returns main store files only:
// the 9 skips the marker's own length, and another '-' after it means a companion such as "-wal",
// which is left out. With a suffix it returns the names that end in it.
std::vector<std::filesystem::path> SetAsideFiles(const std::filesystem::path& folder, const std::string& suffix = "") {
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.find(".corrupt-") == std::string::npos) continue;
        if (suffix.empty() ? name.find('-', name.find(".corrupt-") + 9) == std::string::npos
                           : name.size() > suffix.size() && name.ends_with(suffix))
            found.push_back(e.path());
    }
    return found;
}

std::filesystem::path WithSuffixForTest(const std::filesystem::path& p, const char* suffix) {
    return std::filesystem::path(p.string() + suffix);
}

}  // namespace

// A scratch store (a simulation's) is written in the same format: the game reads it back as its own.
TEST(KeyValueStore, EveryKindSurvivesReopenAfterSave) {
    for (Durability durability : {Durability::Flushed, Durability::Scratch}) {
        SCOPED_TRACE(durability == Durability::Flushed ? "flushed" : "scratch");
        TempDir dir;
        const auto file = dir.path / "progress.db";
        // Far larger than one SQLite page, so the value is spread over many. The pattern runs
        // through all 256 byte values (7, 38, 69, ...), so lost or shifted parts show.
        Bytes big(200000);
        for (std::size_t i = 0; i < big.size(); ++i) big[i] = std::uint8_t(i * 31 + 7);
        {
            auto store = KeyValueStore::Open(file, durability);
            ASSERT_TRUE(store->IsDurable());
            store->SetInt("zero", 0);
            store->SetInt("max", INT_MAX);
            store->SetInt("min", INT_MIN);
            store->SetBool("yes", true);
            store->SetBool("no", false);
            store->SetBytes("empty", Bytes{});
            store->SetBytes("zeros", Bytes{0, 0, 1, 0});
            store->SetBytes("big", big);
            EXPECT_TRUE(store->Save());
        }
        // Opened with the default durability whichever one wrote the file, since both must leave
        // the same format.
        auto store = KeyValueStore::Open(file);
        // The fallbacks differ from the stored values (5 against 0, true against false), so a lost
        // key can't pass for a saved one.
        EXPECT_EQ(store->GetInt("zero", 5), 0);
        EXPECT_EQ(store->GetInt("max"), INT_MAX);
        EXPECT_EQ(store->GetInt("min"), INT_MIN);
        EXPECT_TRUE(store->GetBool("yes"));
        EXPECT_FALSE(store->GetBool("no", true));
        // Empty bytes are a stored value, distinct from the missing key below, which gives no
        // value at all.
        EXPECT_EQ(store->GetBytes("empty"), Bytes{});
        EXPECT_EQ(store->GetBytes("zeros"), (Bytes{0, 0, 1, 0}));
        EXPECT_EQ(store->GetBytes("big"), big);
        EXPECT_FALSE(store->HasKey("missing"));
        EXPECT_EQ(store->GetInt("missing", 42), 42);
        EXPECT_FALSE(store->GetBytes("missing"));
    }
}

TEST(KeyValueStore, OnlySavedWritesAreDurable) {
    TempDir dir;
    const auto file = dir.path / "progress.db";
    {
        auto store = KeyValueStore::Open(file);
        store->SetInt("level", 1);
        ASSERT_TRUE(store->Save());
        // None of the changes from here on is saved. The block's end destroys the store, which
        // must drop them, so the next open finds level 1 and no money.
        store->SetInt("level", 2);
        store->SetInt("money", 300);
        store->DeleteKey("level");
        store->SetInt("level", 3);
        // Reads see the latest write, saved or not.
        EXPECT_EQ(store->GetInt("level"), 3);
        EXPECT_EQ(store->GetInt("money"), 300);
    }
    auto store = KeyValueStore::Open(file);
    EXPECT_EQ(store->GetInt("level"), 1);
    EXPECT_FALSE(store->HasKey("money"));
}

TEST(KeyValueStore, DeletionsAreSavedLikeWrites) {
    TempDir dir;
    const auto file = dir.path / "progress.db";
    {
        auto store = KeyValueStore::Open(file);
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->SetInt("c", 3);
        ASSERT_TRUE(store->Save());
        store->DeleteKey("b");
        EXPECT_FALSE(store->HasKey("b"));
        ASSERT_TRUE(store->Save());
    }
    {
        auto store = KeyValueStore::Open(file);
        EXPECT_TRUE(store->HasKey("a"));
        EXPECT_FALSE(store->HasKey("b"));
        // Visible to reads at once, but the store closes without Save, so "c" is still there in
        // the next block.
        store->DeleteAll();
        EXPECT_FALSE(store->HasKey("a"));
        // DeleteAll is not durable until saved either.
    }
    {
        auto store = KeyValueStore::Open(file);
        EXPECT_TRUE(store->HasKey("c"));
        // Order within one save counts: the key set after DeleteAll must survive it, while the
        // older keys go.
        store->DeleteAll();
        store->SetBool("d", true);
        ASSERT_TRUE(store->Save());
    }
    auto store = KeyValueStore::Open(file);
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("c"));
    EXPECT_TRUE(store->GetBool("d"));
}

// A save after writing back the values the keys already hold commits nothing (the log of
// commits beside the store does not grow); any real change, of value, kind or length, is saved.
TEST(KeyValueStore, RewritingTheSameValuesSavesNothingButAChangeIsSaved) {
    TempDir dir;
    const auto file = dir.path / "progress.db";
    const auto log = WithSuffixForTest(file, "-wal");
    auto writeAll = [](KeyValueStore& s, int level, bool done, const Bytes& cars) {
        s.SetInt("level", level);
        s.SetBool("done", done);
        s.SetBytes("cars", cars);
    };
    // One change to the state that writeAll leaves, and how to see it after reopening. Plain
    // function pointers suffice because the lambdas capture nothing.
    struct Change {
        const char* what;
        void (*apply)(KeyValueStore&);
        void (*check)(const KeyValueStore&);
    };
    const Change changes[] = {
        {"int value", [](KeyValueStore& s) { s.SetInt("level", 4); },
         [](const KeyValueStore& s) { EXPECT_EQ(s.GetInt("level"), 4); }},
        {"same number, other kind", [](KeyValueStore& s) { s.SetInt("done", 1); },
         [](const KeyValueStore& s) {
             // The number equals the stored true, so comparing values without their kinds would
             // miss the change. Once saved, the key reads as an int, and GetBool gives its
             // fallback.
             EXPECT_EQ(s.GetInt("done", -1), 1);
             EXPECT_FALSE(s.GetBool("done"));
         }},
        {"one byte", [](KeyValueStore& s) { s.SetBytes("cars", Bytes{1, 0, 0, 1}); },
         [](const KeyValueStore& s) { EXPECT_EQ(s.GetBytes("cars"), (Bytes{1, 0, 0, 1})); }},
        {"shorter bytes", [](KeyValueStore& s) { s.SetBytes("cars", Bytes{1, 0, 0}); },
         [](const KeyValueStore& s) { EXPECT_EQ(s.GetBytes("cars"), (Bytes{1, 0, 0})); }},
        {"changed and changed back", [](KeyValueStore& s) { s.SetInt("level", 9); s.SetInt("level", 3); },
         [](const KeyValueStore& s) { EXPECT_EQ(s.GetInt("level"), 3); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // The cases share one folder, so the store and its two SQLite side files are removed
        // first; otherwise a case would start from the previous one's values and log.
        for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(WithSuffixForTest(file, side));
        {
            auto store = KeyValueStore::Open(file);
            writeAll(*store, 3, true, Bytes{1, 0, 0, 0});
            ASSERT_TRUE(store->Save());
            // Measured while the store is open, because SQLite normally removes the log when the
            // last connection closes, and file_size throws on a missing file.
            const auto before = std::filesystem::file_size(log);
            writeAll(*store, 3, true, Bytes{1, 0, 0, 0});
            EXPECT_TRUE(store->Save());
            EXPECT_EQ(std::filesystem::file_size(log), before) << "a save of unchanged values wrote to the store";
            c.apply(*store);
            EXPECT_TRUE(store->Save());
            // Writing 9 and then 3 ends at the saved value, so a commit is neither required nor
            // forbidden here; only the value after reopening is checked.
            if (std::string(c.what) != "changed and changed back") {
                EXPECT_GT(std::filesystem::file_size(log), before) << "the change was not committed";
            }
        }
        auto store = KeyValueStore::Open(file);
        c.check(*store);
    }
}

TEST(KeyValueStore, ValuesAreTyped) {
    TempDir dir;
    const auto file = dir.path / "progress.db";
    {
        auto store = KeyValueStore::Open(file);
        store->SetInt("int", 7);
        store->SetBool("bool", true);
        store->SetBytes("bytes", Bytes{1, 2});
        store->SetInt("changed", 5);
        store->SetBytes("changed", Bytes{9});
        ASSERT_TRUE(store->Save());
    }
    // A read of the wrong kind acts as if the key were missing and returns the caller's fallback:
    // GetInt on the bool gives -1, not 1. Writing a key with another kind replaces the old value,
    // so "changed" holds only its bytes.
    auto store = KeyValueStore::Open(file);
    EXPECT_FALSE(store->GetBytes("int"));
    EXPECT_FALSE(store->GetBool("int", false));
    EXPECT_EQ(store->GetInt("bool", -1), -1);
    EXPECT_FALSE(store->GetBytes("bool"));
    EXPECT_EQ(store->GetInt("bytes", -1), -1);
    EXPECT_TRUE(store->GetBool("bytes", true));
    EXPECT_EQ(store->GetInt("changed", -1), -1);
    EXPECT_EQ(store->GetBytes("changed"), Bytes{9});
    EXPECT_TRUE(store->HasKey("bytes"));
}

TEST(KeyValueStore, KeysWithQuotesAndSqlAreJustKeys) {
    TempDir dir;
    const auto file = dir.path / "progress.db";
    // Quotes, LIKE wildcards and parameter names must stay plain text. The explicit length 3 keeps
    // the zero byte inside the key; a store that cut keys there would merge it with "a", and its
    // value 106 would be overwritten by 107.
    const std::vector<std::string> keys = {
        "'; DROP TABLE kv; --", "\" OR 1=1 --", "a'b\"c", "%", "_", "", std::string("a\0b", 3), "a",
        "\xE2\x9C\x93 check", std::string(5000, 'k'), "?1", "NULL",
    };
    {
        auto store = KeyValueStore::Open(file);
        for (std::size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], int(i) + 100);
        ASSERT_TRUE(store->Save());
    }
    auto store = KeyValueStore::Open(file);
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store->GetInt(keys[i], -1), int(i) + 100) << i;
    // Neither was stored; each is only a piece of a stored key, so a hit would mean that keys are
    // split or cut short.
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("a'b"));
}

TEST(KeyValueStore, DamagedOrNewerFilesAreSetAsideForAnEmptyStore) {
    // The make function prepares the file at the given path, and cause is text that the warning
    // about it must contain.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        const char* cause;
    };
    const std::vector<Case> cases = {
        {"random bytes",
         [](const std::filesystem::path& f) {
             // A xorshift generator with a fixed start gives the same junk on each run. The comma
             // operators apply the three steps in turn, and the low byte of the last result is
             // kept.
             Bytes junk(5000);
             std::uint32_t x = 2463534242u;
             for (auto& b : junk) b = std::uint8_t((x ^= x << 13, x ^= x >> 17, x ^= x << 5));
             WriteBytes(f, junk);
             WriteBytes(std::filesystem::path(f.string() + "-wal"), Bytes{1, 2, 3});
         },
         "not a database"},
        {"damaged pages",
         [](const std::filesystem::path& f) {
             {
                 // The inner block closes the store before its file is read back, so SQLite has
                 // moved the log's contents into the main file. Otherwise the pages to damage
                 // might not be there yet.
                 auto store = KeyValueStore::Open(f);
                 for (int i = 0; i < 400; ++i) store->SetBytes("key" + std::to_string(i), Bytes(300, std::uint8_t(i)));
                 ASSERT_TRUE(store->Save());
             }
             Bytes bytes = ReadBytes(f);
             ASSERT_GT(bytes.size(), 5u * 4096);
             // Overwrites bytes 4096 to 12287 and leaves the first 4096, with SQLite's file
             // header, intact. The file still looks like a database, so the damage has to be found
             // further in.
             for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = 0xA5;
             WriteBytes(f, bytes);
         },
         ""},
        {"another program's database",
         [](const std::filesystem::path& f) { RawSql(f, "CREATE TABLE scores (name TEXT, points INTEGER)"); },
         "schema"},
        {"version 1 without the table",
         [](const std::filesystem::path& f) { RawSql(f, "CREATE TABLE other (x); PRAGMA user_version = 1;"); },
         "schema"},
        {"written by a newer version",
         [](const std::filesystem::path& f) {
             {
                 auto store = KeyValueStore::Open(f);
                 store->SetInt("level", 9);
                 ASSERT_TRUE(store->Save());
             }
             // Raises the version in an otherwise valid store, so the version alone must cause the
             // refusal.
             RawSql(f, "PRAGMA user_version = 2");
         },
         "newer version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto file = dir.path / "progress.db";
        c.make(file);
        // Read before Open, which moves the file away; the copy set aside must match it byte for
        // byte, so nothing of the player's data is lost.
        const Bytes original = ReadBytes(file);

        LogCapture log;
        auto store = KeyValueStore::Open(file);
        EXPECT_TRUE(store->IsDurable());
        EXPECT_FALSE(store->HasKey("level"));
        EXPECT_FALSE(store->HasKey("key1"));

        // Exactly one main file is expected; companions such as "-wal" are not counted here.
        const auto setAside = SetAsideFiles(dir.path);
        ASSERT_EQ(setAside.size(), 1u);
        EXPECT_EQ(ReadBytes(setAside[0]), original);
        bool logged = false;
        // A single warning has to name the store's path, the new file name and the cause; parts
        // spread over several lines don't count.
        for (const auto& [level, line] : log.lines)
            logged |= level == LogLevel::Warning && line.find(file.string()) != std::string::npos &&
                      line.find(setAside[0].filename().string()) != std::string::npos &&
                      line.find(c.cause) != std::string::npos;
        EXPECT_TRUE(logged) << (log.lines.empty() ? "no log line" : log.lines.front().second);
        // Only this case leaves a "-wal" file of its own. It must be set aside with its store, as
        // a log left behind would lie beside the fresh one.
        if (std::string(c.what) == "random bytes") {
            const auto wal = SetAsideFiles(dir.path, "-wal");
            ASSERT_EQ(wal.size(), 1u);
            EXPECT_EQ(ReadBytes(wal[0]), (Bytes{1, 2, 3}));
        }

        // The fresh store works and opens clean next time.
        store->SetInt("level", 4);
        EXPECT_TRUE(store->Save());
        // Closes the store before the same path is opened again, and the log is then emptied so
        // that only messages from the second open count.
        store.reset();
        log.lines.clear();
        store = KeyValueStore::Open(file);
        EXPECT_EQ(store->GetInt("level"), 4);
        // The streamed text is evaluated only if the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(log.lines.empty()) << log.lines.front().second;
    }
}

TEST(KeyValueStore, UnwritableFolderGivesAStoreInMemory) {
    TempDir dir;
    // A regular file stands where the folder should be, so the path can't be created whatever the
    // user's permissions, unlike in the next test.
    WriteBytes(dir.path / "not-a-folder", Bytes{1});
    const auto file = dir.path / "not-a-folder" / "progress.db";
    LogCapture log;
    auto store = KeyValueStore::Open(file);
    EXPECT_FALSE(store->IsDurable());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "cannot be made durable"));
    store->SetInt("level", 3);
    store->SetBytes("grid", Bytes{1, 2, 3});
    EXPECT_EQ(store->GetInt("level"), 3);
    EXPECT_EQ(store->GetBytes("grid"), (Bytes{1, 2, 3}));
    // Reads and writes work in memory, but Save must report false so that a caller doesn't take
    // the values for stored.
    EXPECT_FALSE(store->Save());
}

TEST(KeyValueStore, ReadOnlyFolderGivesAStoreInMemory) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    TempDir dir;
    const auto folder = dir.path / "locked";
    std::filesystem::create_directory(folder);
    // Without write permission the folder can be listed and entered, but no file can be created in
    // it.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    LogCapture log;
    auto store = KeyValueStore::Open(folder / "progress.db");
    EXPECT_FALSE(store->IsDurable());
    EXPECT_FALSE(store->Save());
    // Entries can't be removed from a folder without write permission, so it is given back before
    // the test ends.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

TEST(KeyValueStore, KilledDuringSavesLeavesOneSavedState) {
    using namespace std::chrono;
    // The rounds wait 30, 70, 110 and 150 ms after the first save, so the kill lands at different
    // points of the child's work.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        TempDir dir;
        const auto file = dir.path / "progress.db";
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child sets both keys to the same number before each save, so a state with unequal
        // numbers was never saved as a whole. It leaves by _exit only, which skips the test
        // framework's cleanup inherited from the parent. Its exit codes tell a failed save (3), a
        // failed pipe write (4) and a timeout (2) apart.
        if (pid == 0) {
            close(ready[0]);
            auto store = KeyValueStore::Open(file);
            const auto start = steady_clock::now();
            for (int i = 1;; ++i) {
                store->SetInt("a", i);
                store->SetInt("b", i);
                if (!store->Save()) _exit(3);
                // One byte after the first save tells the parent that a saved state exists, so the
                // checks below can demand at least 1.
                if (i == 1 && write(ready[1], "x", 1) != 1) _exit(4);
                if (steady_clock::now() - start > seconds(30)) _exit(2);  // the parent is gone
            }
        }
        // With the parent's write end closed, a child that dies early hangs up the pipe and wakes
        // poll at once. Poll then also returns 1, and the exit status checked below tells the two
        // apart.
        close(ready[1]);
        pollfd p{ready[0], POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 10000), 1) << "child never saved";
        // Let it run a burst of saves; the kill lands at some point inside one of them.
        std::this_thread::sleep_for(milliseconds(30 + 40 * round));
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, and with it its file locks, before the store is
        // opened here.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        close(ready[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended by itself: " << status;

        LogCapture log;
        auto store = KeyValueStore::Open(file);
        EXPECT_TRUE(store->IsDurable());
        // The fallbacks differ, so two missing keys would fail the comparison instead of matching
        // each other.
        const int a = store->GetInt("a", -1);
        EXPECT_EQ(a, store->GetInt("b", -2));
        EXPECT_GE(a, 1);
        // An interrupted save is ordinary recovery, not damage: nothing may be set aside and
        // nothing logged.
        EXPECT_TRUE(SetAsideFiles(dir.path).empty());
        EXPECT_TRUE(log.lines.empty()) << log.lines.front().second;
        // Puts the last saved number in the test report, showing how many saves the round got
        // through before the kill.
        RecordProperty("saves_round_" + std::to_string(round), a);
    }
}
