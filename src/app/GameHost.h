// Boots the game: one Application with every engine module (physics, tweens, rendering, audio,
// UI, input, OS services, storage), the content and the game's scenes. Used by the command
// line runner, the scripted play and the tests, so all of them run the same game.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Application.h"
#include "publisher/PublisherSettings.h"

namespace engine {
class RenderModule;
class UIModule;
class Input;
class OsServices;
class PointerSink;
class Settings;
class AudioModule;
class PhysicsWorld;
class StorageModule;
class TweenModule;
}  // namespace engine

namespace app {

class WindowConventions;
class HelpOverlay;

struct HostOptions {
    bool headless = true;            // manual clock, off-screen software renderer, null audio
    int width = 1280, height = 720;  // window or off-screen size
    bool fullscreen = false;
    std::optional<std::filesystem::path> dataDir;  // default: the user's data folder
    // The data folder is thrown away after the run (a simulation's): saves skip the flushes to disk.
    bool scratchData = false;
    std::optional<unsigned> seed;
    bool registerGame = true;        // the game's scenes and behaviours (false: engine + content only)
    std::string eventLog;            // JSON-lines event log file, if any
    bool captureEvents = false;      // keep the events in memory (tests)
    // false: a simulation, with no renderer at all; nothing of it is ever seen or heard, so its
    // presentation is left out (Application::SetAudience), the sound's too.
    bool render = true;
    bool autoplay = false;           // the autopilot drives the player's car
    int startLevel = 0;              // > 0: start this level's race once the title screen is up
    int startCar = 0;                // > 0: with this car
    std::filesystem::path settingsFile;  // settings (window, bindings); empty: defaults, kept in memory
    bool windowFromSettings = false; // the window's size, position and fullscreen come from the settings
    // Publisher settings read after content/publisher.json and the data folder's publisher.json.
    std::optional<std::filesystem::path> publisherFile;
};

class GameHost {
public:
    explicit GameHost(HostOptions options = {});
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    engine::Application& app() { return *app_; }
    const HostOptions& options() const { return options_; }
    // The seed of the game's random numbers: options().seed, or one taken from the clock.
    unsigned seed() const { return seed_; }
    engine::RenderModule* render() const { return render_; }
    engine::UIModule* ui() const { return ui_; }
    engine::Input* input() const { return input_; }
    engine::OsServices* os() const { return os_; }
    engine::AudioModule* audio() const { return audio_; }
    engine::PhysicsWorld* physics() const { return physics_; }
    engine::StorageModule* storage() const { return storage_; }
    engine::Settings* settings() const { return settings_; }
    WindowConventions* window() const { return window_; }
    HelpOverlay* help() const { return help_; }

    // Loads the start scene (the preloader, then the main menu). False when it is missing.
    bool Boot();

    // Headless runs draw only the frames somebody looks at: a screenshot turns drawing on for
    // the frame it is taken in.
    void Screenshot(const std::string& path);

private:
    Kesh::PublisherSettings LoadPublisherSettings(const std::filesystem::path& dataFolder);
    bool publisherSettingsBad_ = false;
    HostOptions options_;
    unsigned seed_ = 0;
    std::unique_ptr<engine::Application> app_;
    engine::RenderModule* render_ = nullptr;
    engine::UIModule* ui_ = nullptr;
    engine::Input* input_ = nullptr;
    engine::OsServices* os_ = nullptr;
    engine::AudioModule* audio_ = nullptr;
    engine::PhysicsWorld* physics_ = nullptr;
    engine::StorageModule* storage_ = nullptr;
    engine::TweenModule* tweens_ = nullptr;
    engine::Settings* settings_ = nullptr;
    WindowConventions* window_ = nullptr;
    HelpOverlay* help_ = nullptr;
    std::unique_ptr<engine::PointerSink> pointers_;
};

}  // namespace app
