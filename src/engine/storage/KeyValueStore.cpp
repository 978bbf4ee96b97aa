/*
 * Keeps the values in a map in memory and writes changes to a SQLite table, one transaction per
 * save. Open checks the file, renames one it cannot accept and starts afresh, or falls back to
 * reading it or to memory alone when it cannot be written. Getters and setters touch only the map;
 * changed keys are marked in dirty, and DeleteAll sets clearAll instead. Save turns these marks
 * into statements and drops them only after the commit, so a failed save is repeated by the next
 * one.
 */
#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr std::int64_t kSchemaVersion = 1;
// SQLite stores a NULL for a zero-length blob given a null pointer; keys and values must not be.
constexpr std::uint8_t kEmpty = 0;

bool IsCorruption(int rc) {
    // Extended result codes carry the primary code in their low byte: 267 & 0xFF is 11, which is
    // SQLITE_CORRUPT.
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string ErrorText(sqlite3* db, int rc) {
    // The connection's message belongs to its latest call, so this has to run before another
    // statement does.
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (code " + std::to_string(rc) + ")";
}

// Runs a fixed statement to the end; the first column of the first row goes to firstRow.
int Run(sqlite3* db, const char* sql, std::string* firstRow = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    // Later rows are stepped through as well, so the statement runs to completion. When there is
    // no row at all, firstRow keeps what it held.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first && firstRow) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            *firstRow = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int RunInt(sqlite3* db, const char* sql, std::int64_t& value) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    // Without a row the result stays SQLITE_DONE, which callers comparing with SQLITE_OK take as a
    // failure; value is then unchanged.
    if (rc == SQLITE_ROW) {
        value = sqlite3_column_int64(stmt, 0);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

std::filesystem::path WithSuffix(const std::filesystem::path& p, const std::string& suffix) {
    // Appends to the whole name instead of adding a path element: "save.db" with "-wal" gives
    // "save.db-wal".
    return std::filesystem::path(p.string() + suffix);
}

const char* const kSideFiles[] = {"-wal", "-journal"};

// SQLite replays or deletes a store's journal files as soon as it reads the store, before we can
// tell that the store is damaged. Links to the files as found let a damaged store be set aside
// whole; they are dropped again when the store is sound.
class SideFileKeeper {
public:
    // Has to be constructed before the store is first opened, since SQLite may change or delete
    // the side files from then on.
    explicit SideFileKeeper(const std::filesystem::path& file) {
        std::error_code ec;
        for (const char* side : kSideFiles) {
            const auto found = WithSuffix(file, side);
            if (!std::filesystem::exists(found, ec)) continue;
            const auto keep = WithSuffix(file, std::string(side) + ".found");
            // A link cannot be created over an existing name, so one left by a run that ended
            // early goes first.
            std::filesystem::remove(keep, ec);
            // The link keeps the content reachable after SQLite deletes the original name. Where
            // links are not possible, a copy takes its place.
            std::filesystem::create_hard_link(found, keep, ec);
            if (ec) std::filesystem::copy_file(found, keep, std::filesystem::copy_options::overwrite_existing, ec);
            if (!ec) kept.emplace_back(side, keep);
        }
    }
    ~SideFileKeeper() {
        std::error_code ec;
        for (const auto& [side, keep] : kept) std::filesystem::remove(keep, ec);
    }
    SideFileKeeper(const SideFileKeeper&) = delete;
    SideFileKeeper& operator=(const SideFileKeeper&) = delete;

    // Puts the files as found beside the set-aside store; what SQLite left in their place goes.
    void MoveTo(const std::filesystem::path& file, const std::filesystem::path& target) {
        std::error_code ec;
        // A journal left under the old name would otherwise be found beside the new, empty store.
        for (const char* side : kSideFiles) std::filesystem::remove(WithSuffix(file, side), ec);
        for (const auto& [side, keep] : kept) std::filesystem::rename(keep, WithSuffix(target, side), ec);
        // The files now belong to the store set aside, so the destructor must have nothing left to
        // remove.
        kept.clear();
    }

private:
    std::vector<std::pair<std::string, std::filesystem::path>> kept;
};

// Renames a damaged store (and its journal files) out of the way; true when the name is free.
bool SetAsideFile(const std::filesystem::path& file, const std::string& cause, SideFileKeeper& sideFiles) {
    std::error_code ec;
    const std::string stamp = ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::filesystem::path target = WithSuffix(file, stamp);
    // Two stores set aside within one second would get the same name. If "save.db.corrupt-500"
    // exists, "save.db.corrupt-500.1" is tried next.
    for (int n = 1; std::filesystem::exists(target, ec) && n < 1000; ++n)
        target = WithSuffix(file, stamp + "." + std::to_string(n));
    std::filesystem::rename(file, target, ec);
    // A failed rename matters only while the file is still there; if it has vanished, the name is
    // free anyway.
    if (ec && std::filesystem::exists(file)) {
        Log::Warning("key-value store ", file.string(), " is unusable (", cause, ") and cannot be set aside: ",
                     ec.message());
        return false;
    }
    // Done only after the store itself has been renamed. On the early return above, the keeper
    // still holds its links and drops them when it is destroyed.
    sideFiles.MoveTo(file, target);
    std::filesystem::remove(WithSuffix(file, "-shm"), ec);  // only an index of the WAL file
    Log::Warning("key-value store ", file.string(), " set aside as ", target.string(), ": ", cause,
                 "; starting with an empty store");
    return true;
}

}  // namespace

// Owns the connection and its prepared statements. Members stay null until they are opened or
// prepared, and SQLite accepts null in both finalize and close, so a half-built Database can be
// destroyed at any step.
struct KeyValueStore::Database {
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    sqlite3_stmt* selectAll = nullptr;

    ~Database() {
        // Statements are finalized before the connection they belong to is closed.
        for (sqlite3_stmt* s : {begin, commit, rollback, upsert, remove, removeAll, selectAll}) sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }
    int Prepare(const char* sql, sqlite3_stmt*& stmt) { return sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    // Steps a prepared statement once and makes it ready for the next use.
    int Step(sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        // The result is kept before the reset. Clearing the bindings afterwards drops the pointers
        // to key and value memory, so that memory only has to live until Step returns.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
    }
};

// Returns a store in every case, never null. A store that could not be opened for writing has no
// database, which is how Save recognises it.
std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& file, Durability durability) {
    std::unique_ptr<KeyValueStore> store(new KeyValueStore());
    store->file = file;
    store->durability = durability;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

    SideFileKeeper sideFiles(file);
    OpenOutcome outcome = store->TryOpen();
    if (outcome.status == OpenStatus::SetAside) {
        store->values.clear();
        // TryOpen has closed its connection by the time it returns, so the file is no longer open
        // here when it is renamed. The second attempt then creates a new file under the free name.
        outcome = SetAsideFile(file, outcome.cause, sideFiles) ? store->TryOpen()
                                                      : OpenOutcome{OpenStatus::Unavailable, outcome.cause};
        // A second verdict of this kind is not followed by another rename, so at most one file is
        // set aside per call.
        if (outcome.status == OpenStatus::SetAside) outcome.status = OpenStatus::Unavailable;
    }
    if (outcome.status != OpenStatus::Ok) {
        store->database.reset();
        store->values.clear();
        // TryOpen has left no values behind at this point; ReadOnly may fill them from the file,
        // but does not set database.
        const bool read = outcome.status == OpenStatus::Unavailable && store->ReadOnly();
        Log::Warning("key-value store ", file.string(), " cannot be opened for writing (", outcome.cause, "): ",
                     read ? "the saved values are read, " : "", "values stay in memory and saves cannot be made durable");
    }
    return store;
}

KeyValueStore::~KeyValueStore() = default;

// Fills values and database only on success; on any other outcome the local connection closes on
// return. Damage and an unknown schema lead to SetAside, while faults such as a lock or missing
// rights lead to Unavailable, so that a good file is not renamed over a passing problem.
KeyValueStore::OpenOutcome KeyValueStore::TryOpen() {
    auto classify = [](int rc, std::string cause) {
        return OpenOutcome{IsCorruption(rc) ? OpenStatus::SetAside : OpenStatus::Unavailable, std::move(cause)};
    };
    auto d = std::make_unique<Database>();
    int rc = sqlite3_open_v2(file.c_str(), &d->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return {OpenStatus::Unavailable, ErrorText(d->db, rc)};
    sqlite3_extended_result_codes(d->db, 1);
    // Waits up to 2000 milliseconds for a lock held by another connection before a statement fails
    // as busy.
    sqlite3_busy_timeout(d->db, 2000);
    // SQLite may open a write-protected file for reading even when asked for both, and still
    // report success, so this is asked separately.
    if (sqlite3_db_readonly(d->db, "main") == 1) return {OpenStatus::Unavailable, "the file is read-only"};

    std::string text;
    // The statement can succeed and still report damage in its row, so the result code and the
    // text are both tested. A sound file gives the single row "ok".
    if ((rc = Run(d->db, "PRAGMA quick_check", &text)) != SQLITE_OK)
        return classify(rc, "not a sound database: " + ErrorText(d->db, rc));
    if (text != "ok") return {OpenStatus::SetAside, "integrity check failed: " + text};

    std::int64_t version = 0;
    if ((rc = RunInt(d->db, "PRAGMA user_version", version)) != SQLITE_OK)
        return classify(rc, "cannot read the schema version: " + ErrorText(d->db, rc));
    if (version > kSchemaVersion)
        return {OpenStatus::SetAside, "written by a newer version of the game (user_version " +
                                          std::to_string(version) + ")"};
    if (version < 0) return {OpenStatus::SetAside, "invalid user_version " + std::to_string(version)};

    // Every check reads only: a file that is set aside must keep the bytes it was found with.
    if (version == 0) {
        // Version 0 is what SQLite reports for a file that never had one set. With no tables it is
        // taken as new; with tables it belongs to something else.
        std::int64_t tables = 0;
        if ((rc = RunInt(d->db, "SELECT count(*) FROM sqlite_master", tables)) != SQLITE_OK)
            return classify(rc, "cannot read the schema: " + ErrorText(d->db, rc));
        if (tables > 0) return {OpenStatus::SetAside, "unknown schema (tables but no version)"};
    } else {
        // A table of another shape fails here: that is a wrong schema, not a passing fault.
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(d->db, "SELECT key, kind, value FROM kv", -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if (rc != SQLITE_OK) return {OpenStatus::SetAside, "wrong schema: " + ErrorText(d->db, rc)};
    }

    // WAL with full sync: a commit is one append, and a process killed mid-write leaves the last
    // committed state (the torn tail of the log is ignored on the next open). A scratch store is
    // thrown away after the run: nothing it writes waits for the disk, the switch to WAL included.
    const char* sync = durability == Durability::Flushed ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF";
    if ((rc = Run(d->db, sync)) != SQLITE_OK)
        return classify(rc, "cannot set synchronous mode: " + ErrorText(d->db, rc));
    if ((rc = Run(d->db, "PRAGMA journal_mode=WAL", &text)) != SQLITE_OK)
        return classify(rc, "cannot set the journal mode: " + ErrorText(d->db, rc));
    // SQLite answers with the mode now in force instead of an error when it cannot switch. The
    // store works in that mode too, so this is only logged.
    if (text != "wal") Log::Debug("key-value store ", file.string(), " uses journal mode ", text);

    if (version == 0) {
        // Table and version are committed together. If the process died between two separate
        // commits, the file would have a table but version 0 and be set aside on the next open.
        if ((rc = Run(d->db, "BEGIN IMMEDIATE")) != SQLITE_OK ||
            (rc = Run(d->db, "CREATE TABLE kv (key BLOB PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
                             "WITHOUT ROWID")) != SQLITE_OK ||
            (rc = Run(d->db, "PRAGMA user_version = 1")) != SQLITE_OK ||
            (rc = Run(d->db, "COMMIT")) != SQLITE_OK) {
            // Read before the rollback, which would replace the connection's message.
            std::string cause = "cannot create the schema: " + ErrorText(d->db, rc);
            Run(d->db, "ROLLBACK");
            return {OpenStatus::Unavailable, cause};
        }
    }

    // These statements name the columns, so a failure is put down to the table's shape. The next
    // group names none and is judged by its result code.
    if ((rc = d->Prepare("SELECT key, kind, value FROM kv", d->selectAll)) != SQLITE_OK ||
        (rc = d->Prepare("INSERT OR REPLACE INTO kv (key, kind, value) VALUES (?1, ?2, ?3)", d->upsert)) != SQLITE_OK ||
        (rc = d->Prepare("DELETE FROM kv WHERE key = ?1", d->remove)) != SQLITE_OK)
        return {OpenStatus::SetAside, "wrong schema: " + ErrorText(d->db, rc)};
    if ((rc = d->Prepare("DELETE FROM kv", d->removeAll)) != SQLITE_OK ||
        (rc = d->Prepare("BEGIN IMMEDIATE", d->begin)) != SQLITE_OK ||
        (rc = d->Prepare("COMMIT", d->commit)) != SQLITE_OK ||
        (rc = d->Prepare("ROLLBACK", d->rollback)) != SQLITE_OK)
        return classify(rc, "cannot prepare statements: " + ErrorText(d->db, rc));

    std::string cause;
    values.clear();
    if (!LoadRows(*d, cause)) return {OpenStatus::SetAside, cause};
    // Handed over only once every row is loaded, so a store with a database also has the file's
    // values.
    database = std::move(d);
    return {OpenStatus::Ok, {}};
}

// Loads the values through a connection of its own that closes on return. Database stays null, so
// later changes live in memory only.
bool KeyValueStore::ReadOnly() {
    if (std::error_code ec; !std::filesystem::is_regular_file(file, ec)) return false;
    // A store in WAL mode needs its index file to be read; in a folder that cannot be written,
    // and with no log left beside it, the file alone holds every value and is read as it is.
    auto open = [&](Database& d, bool asIs) {
        std::string uri = "file:";
        for (char c : file.string()) {
            // These characters have a meaning in a URI and are escaped: "a?b" becomes "a%3Fb".
            // Each escape takes three characters and the closing NUL, hence the buffer of four.
            if (c == '?' || c == '#' || c == '%') {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
                uri += hex;
            } else {
                uri += c;
            }
        }
        if (asIs) uri += "?immutable=1";
        std::string text;
        // Opening alone may not read the file yet, so the check also shows whether it can be read
        // this way.
        return sqlite3_open_v2(uri.c_str(), &d.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
               Run(d.db, "PRAGMA quick_check", &text) == SQLITE_OK && text == "ok";
    };
    Database d;
    if (!open(d, false)) {
        std::error_code ec;
        // A log with content may hold commits the main file lacks, and reading the file alone
        // would miss them. A missing log sets ec and lets the second attempt go on.
        if (std::filesystem::file_size(WithSuffix(file, "-wal"), ec) > 0 && !ec) return false;
        // A failed open can still leave a handle, which has to be closed before the pointer is
        // used again.
        sqlite3_close_v2(d.db);
        d.db = nullptr;
        if (!open(d, true)) return false;
    }
    std::int64_t version = 0;
    if (RunInt(d.db, "PRAGMA user_version", version) != SQLITE_OK || version != kSchemaVersion) return false;
    if (d.Prepare("SELECT key, kind, value FROM kv", d.selectAll) != SQLITE_OK) return false;
    std::string cause;
    return LoadRows(d, cause);
}

// Adds rows to values without clearing it first. A row of an unexpected type is counted and
// skipped, while a read error empties the map and fails the whole load.
bool KeyValueStore::LoadRows(Database& d, std::string& cause) {
    int rc;
    int bad = 0;
    while ((rc = sqlite3_step(d.selectAll)) == SQLITE_ROW) {
        std::string key;
        // The type is asked for before the value is read, because a conversion while reading would
        // make the answer meaningless.
        const int keyType = sqlite3_column_type(d.selectAll, 0);
        if (keyType != SQLITE_BLOB && keyType != SQLITE_TEXT) {
            ++bad;
            continue;
        }
        const void* keyData = sqlite3_column_blob(d.selectAll, 0);
        // SQLite returns null for a key of length zero, so a valid pointer stands in and the key
        // becomes the empty string.
        key.assign(static_cast<const char*>(keyData ? keyData : &kEmpty),
                   std::size_t(sqlite3_column_bytes(d.selectAll, 0)));
        const std::int64_t kind = sqlite3_column_int64(d.selectAll, 1);
        const int valueType = sqlite3_column_type(d.selectAll, 2);
        Entry e;
        if (kind == int(Kind::Int) && valueType == SQLITE_INTEGER) {
            e.kind = Kind::Int;
            e.number = sqlite3_column_int64(d.selectAll, 2);
            // Keeps the cast in GetInt exact: a stored 3000000000 does not fit an int and is
            // skipped.
            if (e.number < std::numeric_limits<int>::min() || e.number > std::numeric_limits<int>::max()) {
                ++bad;
                continue;
            }
        } else if (kind == int(Kind::Bool) && valueType == SQLITE_INTEGER) {
            e.kind = Kind::Bool;
            // Any non-zero number becomes 1, the form SetBool uses, so Holds can compare the two
            // directly.
            e.number = sqlite3_column_int64(d.selectAll, 2) != 0;
        } else if (kind == int(Kind::Bytes) && (valueType == SQLITE_BLOB || valueType == SQLITE_NULL)) {
            e.kind = Kind::Bytes;
            const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(d.selectAll, 2));
            const int size = sqlite3_column_bytes(d.selectAll, 2);
            // An empty blob and a NULL both leave bytes empty; the key still counts as present.
            if (data && size > 0) e.bytes.assign(data, data + size);
        } else {
            ++bad;
            continue;
        }
        values.insert_or_assign(std::move(key), std::move(e));
    }
    // Ends the read that the statement would otherwise keep open on the file.
    sqlite3_reset(d.selectAll);
    if (rc != SQLITE_DONE) {
        cause = "cannot read the values: " + ErrorText(d.db, rc);
        values.clear();
        return false;
    }
    if (bad) Log::Warning("key-value store ", file.string(), ": ", bad, " unreadable value(s) ignored");
    return true;
}

const KeyValueStore::Entry* KeyValueStore::Find(std::string_view key, Kind kind) const {
    const auto it = values.find(key);
    // A value of another kind counts as missing, so GetInt on a key that holds a bool returns the
    // default, although HasKey says true.
    return it != values.end() && it->second.kind == kind ? &it->second : nullptr;
}

void KeyValueStore::Put(std::string_view key, Entry entry) {
    values.insert_or_assign(std::string(key), std::move(entry));
    // After DeleteAll the next save writes the whole map, so single keys need no mark.
    if (!clearAll) dirty.emplace(key);
}

// A key not marked since the last save holds in the file what it holds here: writing that value
// again leaves it unmarked, and a save with nothing else marked commits nothing (no transaction,
// no write, no flush: what it would have made durable is durable already).
bool KeyValueStore::Holds(std::string_view key, Kind kind, std::int64_t number,
                          std::span<const std::uint8_t> bytes) const {
    const Entry* e = Find(key, kind);
    // Entries leave the field their kind does not use at 0 or empty, so one comparison serves all
    // three kinds.
    return e && e->number == number && std::equal(e->bytes.begin(), e->bytes.end(), bytes.begin(), bytes.end());
}

bool KeyValueStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

int KeyValueStore::GetInt(std::string_view key, int def) const {
    const Entry* e = Find(key, Kind::Int);
    return e ? static_cast<int>(e->number) : def;
}

bool KeyValueStore::GetBool(std::string_view key, bool def) const {
    const Entry* e = Find(key, Kind::Bool);
    return e ? e->number != 0 : def;
}

std::optional<std::vector<std::uint8_t>> KeyValueStore::GetBytes(std::string_view key) const {
    const Entry* e = Find(key, Kind::Bytes);
    if (!e) return std::nullopt;
    // Returns a copy, so later changes to the store do not reach it. An empty vector means a
    // stored empty value, unlike nullopt for none.
    return e->bytes;
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    if (!Holds(key, Kind::Int, value, {})) Put(key, Entry{Kind::Int, value, {}});
}

void KeyValueStore::SetBool(std::string_view key, bool value) {
    if (!Holds(key, Kind::Bool, value ? 1 : 0, {})) Put(key, Entry{Kind::Bool, value ? 1 : 0, {}});
}

void KeyValueStore::SetBytes(std::string_view key, std::span<const std::uint8_t> bytes) {
    if (!Holds(key, Kind::Bytes, 0, bytes))
        Put(key, Entry{Kind::Bytes, 0, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
}

void KeyValueStore::DeleteKey(std::string_view key) {
    if (const auto it = values.find(key); it != values.end()) values.erase(it);
    // Marked even when the map has no such key: the file may hold a row that LoadRows skipped,
    // such as a number out of range, and the save then deletes it.
    if (!clearAll) dirty.emplace(key);
}

void KeyValueStore::DeleteAll() {
    values.clear();
    // Earlier marks are covered by clearAll, which empties the table before the map is written.
    dirty.clear();
    clearAll = true;
}

// Called by Save inside its transaction, with database set. SQLITE_STATIC tells SQLite not to
// copy, so key and entry must stay unchanged until Step has returned.
bool KeyValueStore::WriteEntry(const std::string& key, const Entry& entry) {
    Database& d = *database;
    sqlite3_bind_blob(d.upsert, 1, key.empty() ? &kEmpty : static_cast<const void*>(key.data()), int(key.size()),
                      SQLITE_STATIC);
    sqlite3_bind_int(d.upsert, 2, int(entry.kind));
    if (entry.kind == Kind::Bytes) {
        // The length is passed as an int, so a larger value is refused, which makes the save fail.
        if (entry.bytes.size() > std::size_t(std::numeric_limits<int>::max())) return false;
        sqlite3_bind_blob(d.upsert, 3, entry.bytes.empty() ? &kEmpty : entry.bytes.data(), int(entry.bytes.size()),
                          SQLITE_STATIC);
    } else {
        sqlite3_bind_int64(d.upsert, 3, entry.number);
    }
    return d.Step(d.upsert) == SQLITE_OK;
}

bool KeyValueStore::RemoveEntry(const std::string& key) {
    Database& d = *database;
    sqlite3_bind_blob(d.remove, 1, key.empty() ? &kEmpty : static_cast<const void*>(key.data()), int(key.size()),
                      SQLITE_STATIC);
    // Deleting a key the table does not have also succeeds.
    return d.Step(d.remove) == SQLITE_OK;
}

// Writes all marked changes or none. The result is true only when the file holds what the map
// holds for them, which includes having nothing to write.
bool KeyValueStore::Save() {
    if (!database) {
        Log::Debug("key-value store ", file.string(), " lives in memory: nothing saved");
        return false;
    }
    if (!clearAll && dirty.empty()) return true;
    Database& d = *database;
    bool ok = d.Step(d.begin) == SQLITE_OK;
    if (ok && clearAll) {
        // The old rows go in the same transaction as the new ones arrive, so an interrupted save
        // leaves the previous contents.
        ok = d.Step(d.removeAll) == SQLITE_OK;
        for (auto it = values.begin(); ok && it != values.end(); ++it) ok = WriteEntry(it->first, it->second);
    } else if (ok) {
        for (auto it = dirty.begin(); ok && it != dirty.end(); ++it) {
            // A mark says only that the key changed; the map decides what is written. Setting "a"
            // to 1 and then to 2 gives one write of 2, and deleting it afterwards gives one
            // removal.
            const auto v = values.find(*it);
            ok = v != values.end() ? WriteEntry(v->first, v->second) : RemoveEntry(*it);
        }
    }
    if (ok) ok = d.Step(d.commit) == SQLITE_OK;
    if (!ok) {
        // Copied first, because the rollback below replaces the connection's message.
        const std::string cause = sqlite3_errmsg(d.db);
        // Autocommit is on when no transaction is open, as when BEGIN failed or SQLite has already
        // rolled back by itself; a rollback would then be an error.
        if (!sqlite3_get_autocommit(d.db)) d.Step(d.rollback);
        Log::Warning("key-value store ", file.string(), ": save failed (", cause, "); changes kept for the next save");
        return false;
    }
    dirty.clear();
    clearAll = false;
    return true;
}

}  // namespace engine
