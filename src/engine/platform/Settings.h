// The player's settings file ($XDG_CONFIG_HOME/ridgeline/settings.json, default ~/.config):
// the window's size, position and fullscreen, and the key and game-pad bindings. Edited by the
// game and by hand; a damaged file is set aside with a warning and the defaults are used.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineModule.h"

namespace engine {

class Bindings;

struct WindowSettings {
    int width = 1280, height = 720;  // windowed size in pixels
    std::optional<int> x, y;         // windowed position; none: centred
    bool fullscreen = false;
};

class Settings : public EngineModule {
public:
    using Environment = std::function<std::optional<std::string>(const char* name)>;

    // file: where the settings live; empty keeps them in memory only (headless runs, tests).
    explicit Settings(std::filesystem::path file = {});
    // $XDG_CONFIG_HOME/<name>/settings.json when that is absolute, else ~/.config/<name>/...,
    // with the folder name the application gives; empty when neither is known.
    static std::filesystem::path DefaultFile(std::string_view name);
    static std::filesystem::path DefaultFile(std::string_view name, const Environment& environment);

    const std::filesystem::path& file() const { return file_; }
    static Settings* Current();

    WindowSettings window;

    enum class LoadResult { NoFile, Missing, Loaded, Damaged };
    // Reads the file over the current values and bindings. Missing: nothing changes. Damaged
    // (unreadable, not JSON, not an object, too large): the file is renamed
    // settings.json.corrupt-<time>, a warning is logged and the current values stay. A value
    // out of range or an unknown binding is skipped with a warning; the rest is used.
    LoadResult Load(Bindings& bindings);
    // Writes the whole file (a temporary file renamed over it, so a crash never leaves half a
    // file). Fields this version does not know, read from the file, are kept. False (and a log
    // line) when it cannot be written; always true without a file.
    bool Save(const Bindings& bindings);

    const std::vector<std::string>& warnings() const { return warnings_; }  // of the last Load
    const std::filesystem::path& setAside() const { return setAside_; }     // where a damaged file went

    static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

private:
    void SetAside(const std::string& why);

    std::filesystem::path file_;
    nlohmann::json kept_ = nlohmann::json::object();
    std::vector<std::string> warnings_;
    std::filesystem::path setAside_;
};

}  // namespace engine
