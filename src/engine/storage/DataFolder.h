// The per-application data folder (progress store, ghost files) and safe file names inside it.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/Durability.h"

namespace engine {

class DataFolder {
public:
    // Reads an environment variable; nothing when unset.
    using Environment = std::function<std::optional<std::string>(const char* name)>;

    // The folder: overridePath when given and not empty (the game's --data-dir), else
    // $XDG_DATA_HOME/<name> (when absolute), else $HOME/.local/share/<name>, with the name the
    // application gives.
    static DataFolder Resolve(std::string_view name, const std::optional<std::filesystem::path>& overridePath = std::nullopt);
    static DataFolder Resolve(std::string_view name, const std::optional<std::filesystem::path>& overridePath,
                              const Environment& environment);

    explicit DataFolder(std::filesystem::path path);

    std::filesystem::path Path() const { return path; }

    // Flushed unless the folder is marked as scratch (see Durability).
    Durability durability() const { return durability_; }
    DataFolder& SetDurability(Durability d) {
        durability_ = d;
        return *this;
    }

    // Creates the folder and its parents if missing; false (and a log line) when it cannot.
    bool EnsureExists() const;

    // folder/name for a plain file name; nothing for a name that could leave the folder or is no
    // file name at all (empty, ".", "..", containing '/', '\\' or NUL, longer than 255 bytes).
    std::optional<std::filesystem::path> File(std::string_view name) const;
    static bool IsPlainFileName(std::string_view name);

private:
    std::filesystem::path path;
    Durability durability_ = Durability::Flushed;
};

}  // namespace engine
