// The persistent key-value store of the player's progress: typed integer, boolean and byte-array
// values under string keys in one SQLite file; writes stay in memory until Save() commits them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/Durability.h"

namespace engine {

class KeyValueStore {
public:
    // Never fails. A file that is not a sound store of this game (corrupt, wrong schema, or
    // written by a newer version) is renamed to <name>.corrupt-<unix time> and an empty store
    // takes its place. When the file cannot be written the store lives in memory only, starting
    // from the values saved in it when it can still be read. A scratch store's saves reach the
    // file but do not wait for the disk (see Durability).
    static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file,
                                               Durability durability = Durability::Flushed);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool HasKey(std::string_view key) const;
    // Reads see the latest written value, saved or not. A key holding another kind of value
    // reads as the default.
    int GetInt(std::string_view key, int def = 0) const;
    bool GetBool(std::string_view key, bool def = false) const;
    std::optional<std::vector<std::uint8_t>> GetBytes(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    void SetBool(std::string_view key, bool value);
    void SetBytes(std::string_view key, std::span<const std::uint8_t> bytes);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Makes every change since the last save durable, all or nothing (one transaction). False
    // when it could not (the changes stay pending) or when the store lives in memory only.
    // Setting the value a key already holds is no change: with no other, a save writes nothing.
    bool Save();

    bool IsDurable() const { return database != nullptr; }
    const std::filesystem::path& File() const { return file; }

private:
    enum class Kind { Int = 1, Bool = 2, Bytes = 3 };
    struct Entry {
        Kind kind = Kind::Int;
        std::int64_t number = 0;
        std::vector<std::uint8_t> bytes;
    };
    struct Database;
    enum class OpenStatus { Ok, SetAside, Unavailable };
    struct OpenOutcome {
        OpenStatus status;
        std::string cause;
    };

    KeyValueStore() = default;
    OpenOutcome TryOpen();
    // Reads the values of a sound store that cannot be written (a read-only folder or file).
    bool ReadOnly();
    bool LoadRows(Database& db, std::string& cause);
    bool WriteEntry(const std::string& key, const Entry& entry);
    bool RemoveEntry(const std::string& key);
    void Put(std::string_view key, Entry entry);
    bool Holds(std::string_view key, Kind kind, std::int64_t number, std::span<const std::uint8_t> bytes) const;
    const Entry* Find(std::string_view key, Kind kind) const;

    std::filesystem::path file;
    Durability durability = Durability::Flushed;
    std::unique_ptr<Database> database;  // null: in memory only
    std::map<std::string, Entry, std::less<>> values;  // the current truth, saved or not
    std::set<std::string, std::less<>> dirty;           // keys changed since the last save
    bool clearAll = false;                              // DeleteAll since the last save
};

}  // namespace engine
