// Helpers of the game-flow tests: the whole game booted headless on the manual clock with its
// progress store in a temporary folder, frame stepping, the event log and state dumps.
#pragma once

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "engine/core/Application.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/StorageModule.h"
#include "game/GameController.h"

namespace game_test {

constexpr double kFrame = 1.0 / 60.0;

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

inline std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(RIDGELINE_FIXTURES_DIR) / "nrbf" / name;
}

// A behaviour's fields as a state dump lists them (private ones included).
inline nlohmann::json Dump(const engine::Component& c) {
    nlohmann::json j = nlohmann::json::object();
    engine::Fields f(j);
    c.ListFields(f);
    return j;
}

// The game, headless, with its data folder in `dataDir`.
class Game {
public:
    explicit Game(const std::filesystem::path& dataDir, unsigned seed = 7, int width = 1280, int height = 720) {
        engine::Log::SetLevel(engine::LogLevel::Warning);
        app::HostOptions o;
        o.headless = true;
        o.dataDir = dataDir;
        o.seed = seed;
        o.captureEvents = true;
        o.width = width;
        o.height = height;
        host = std::make_unique<app::GameHost>(o);
    }

    engine::Application& app() { return host->app(); }
    GameController* gc() { return GameController::instance.get(); }

    bool Boot() { return host->Boot(); }
    void Step(int frames = 1) { app().StepFrames(frames, kFrame); }
    void StepSeconds(double s) { app().StepSeconds(s, kFrame); }
    // Steps until the condition holds; false if it did not within the time.
    bool StepUntil(const std::function<bool()>& done, double maxSeconds) {
        for (int i = 0; i < int(maxSeconds / kFrame) + 1; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // Boots and waits for the title screen (the preloader takes about 4.5 s).
    bool BootToTitle() {
        if (!Boot()) return false;
        return StepUntil([&] { return Screen("TitleScreen") && Screen("TitleScreen")->activeSelf(); }, 10) &&
               StepUntil([&] { return !app().scenes().Find("Preloader", true); }, 2);
    }

    engine::GameObject* Screen(const std::string& name) { return gc() ? gc()->GetScreen(name) : nullptr; }
    bool Shown(const std::string& name) {
        engine::GameObject* s = Screen(name);
        return s && s->activeSelf();
    }
    std::vector<std::string> ShownScreens() {
        std::vector<std::string> out;
        if (gc())
            for (auto& s : gc()->screens)
                if (s && s->activeSelf()) out.push_back(s->name);
        return out;
    }

    const std::vector<nlohmann::json>& Events() { return app().events().captured(); }
    std::vector<nlohmann::json> EventsNamed(const std::string& name) {
        std::vector<nlohmann::json> out;
        for (auto& e : Events())
            if (e["event"] == name) out.push_back(e);
        return out;
    }
    std::optional<nlohmann::json> FirstEvent(const std::string& name, const std::string& key = "",
                                             const nlohmann::json& value = nullptr) {
        for (auto& e : Events())
            if (e["event"] == name && (key.empty() || e[key] == value)) return e;
        return std::nullopt;
    }

    engine::KeyValueStore& store() { return host->storage()->store(); }
    nlohmann::json State() { return Dump(*gc()); }

    std::unique_ptr<app::GameHost> host;
};

}  // namespace game_test
