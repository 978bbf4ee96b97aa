// Saving the player's progress as the game does after a race (the progress keys into the SQLite
// store on disk, one durable transaction) against a bare SQLite program writing the same keys
// and values into the same kind of file (same table, WAL, synchronous=FULL) in one transaction.
#include "compare/Comparison.h"

#include <sqlite3.h>

#include <random>

#include "app/GameHost.h"
#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/StorageModule.h"
#include "game/GameController.h"
#include "publisher/Kesh_Controller.h"

namespace compare {

namespace {
// Each round's figure is the mean over this many saves, which evens out the odd slow disk write.
constexpr int kSavesPerRound = 20;

// Runs SQL that returns no rows. An error ends the whole program, since a bare side that skipped
// work would give a meaningless ratio.
void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "bare store: %s\n", error ? error : "?");
        std::abort();
    }
}
}  // namespace

Figure CompareSaveProgress(const Options& o) {
    Figure f;
    f.name = "save";
    f.what = "saving progress (seven keys, two of them byte arrays) into SQLite on disk: the game's SaveProgress against bare SQLite";
    f.unit = "ms per save";
    engine::Log::SetLevel(engine::LogLevel::Error);
    std::random_device rd;
    // The random suffix keeps two runs at once out of each other's stores, and the bare database
    // starts with no table, as the plain CREATE TABLE below needs.
    auto folder = std::filesystem::temp_directory_path() / ("ridgeline-compare-save-" + std::to_string(rd()));
    std::filesystem::create_directories(folder);

    app::HostOptions h;
    h.headless = true;
    h.render = false;
    h.dataDir = folder / "game";
    app::GameHost host(h);
    auto& a = host.app();
    a.scenes().LoadScene("MainMenuMobile");
    a.Step(1.0 / 30);
    // Taken only after the menu scene has loaded and run a frame. Both lambdas read their values
    // through this one pointer, and no other scene is loaded while they run.
    GameController* gc = GameController::instance.get();

    sqlite3* db = nullptr;
    if (sqlite3_open((folder / "bare.db").c_str(), &db) != SQLITE_OK) std::abort();
    Exec(db, "PRAGMA journal_mode=WAL");
    // In WAL mode FULL syncs the log at every commit, so each bare save pays for reaching the
    // disk.
    Exec(db, "PRAGMA synchronous=FULL");
    Exec(db, "CREATE TABLE kv (key BLOB PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv (key, kind, value) VALUES (?1, ?2, ?3)", -1, &upsert, nullptr);
    // Writes one key through the shared prepared statement: bytes when given, otherwise number.
    // SQLITE_STATIC makes SQLite keep the pointers without copying, so key and bytes must outlive
    // the step; the literals and the two vectors in bare do.
    auto put = [&](const char* key, int kind, const std::vector<uint8_t>* bytes, int number) {
        sqlite3_bind_blob(upsert, 1, key, int(std::strlen(key)), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, kind);
        if (bytes) sqlite3_bind_blob(upsert, 3, bytes->data(), int(bytes->size()), SQLITE_STATIC);
        else sqlite3_bind_int(upsert, 3, number);
        if (sqlite3_step(upsert) != SQLITE_DONE) std::abort();
        // A stepped statement must be reset before it can be bound again. Old bindings survive the
        // reset, but each call sets all three anew.
        sqlite3_reset(upsert);
    };

    int money = 0;
    auto game = [&] {
        double total = 0;
        for (int i = 0; i < kSavesPerRound; ++i) {
            // The counter is shared with bare, so every save carries a new total: a game round
            // starting at 0 writes 1 to 20, and a bare round after it 21 to 40.
            gc->totalMoney = ++money;  // a race paid out
            total += Seconds([&] { gc->SaveProgress(); });
        }
        return 1000 * total / kSavesPerRound;
    };
    auto bare = [&] {
        double total = 0;
        for (int i = 0; i < kSavesPerRound; ++i) {
            ++money;
            // Both conversions run before the clock starts, so the bare time holds only the
            // transaction. A conversion without a result is stored as an empty array.
            auto owned = Kesh::Kesh_Controller::ConvertToByteArray(gc->ownedCars).value_or(std::vector<uint8_t>{});
            auto upgrades = Kesh::Kesh_Controller::ConvertToByteArray2(gc->unlockedUpgrades).value_or(std::vector<uint8_t>{});
            total += Seconds([&] {
                // Takes the write lock at once, and the seven writes up to COMMIT share one commit
                // instead of paying for one each.
                Exec(db, "BEGIN IMMEDIATE");
                put("currentLevel", 1, nullptr, gc->currentLevel);
                put("selectableLevels", 1, nullptr, gc->selectableLevels);
                put("currentCar", 1, nullptr, gc->currentCar);
                put("done", 2, nullptr, gc->done);
                put("totalMoney", 1, nullptr, money);
                put("ownedCars", 3, &owned, 0);
                put("unlockedUpgrades", 3, &upgrades, 0);
                Exec(db, "COMMIT");
            });
        }
        return 1000 * total / kSavesPerRound;
    };
    Interleave(f, o.rounds, game, bare);
    f.notes = {{"durable", host.storage() && host.storage()->store().IsDurable()}};
    // The statement goes first, because sqlite3_close refuses a connection that still has one
    // open.
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return f;
}

}  // namespace compare
