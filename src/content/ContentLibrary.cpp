/*
 * Maps level and car numbers to files under one content root and connects them to the engine.
 * Register hands the application a builder for each level scene, car and ghost; the files are read
 * when a builder runs, and its report goes to the log. ValidateAll takes the same content through
 * the same loading code without registering it, and returns the errors instead of logging them.
 */
#include "content/ContentLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "content/CarLoader.h"
#include "content/CarParser.h"
#include "content/LevelLoader.h"
#include "content/LevelParser.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProgramPath.h"
#include "engine/core/Scene.h"
#include "state/GameRules.h"

#ifndef RIDGELINE_SOURCE_DIR
// Without a definition from the build, DefaultRoot's last choice becomes "./content", relative to
// the working directory.
#define RIDGELINE_SOURCE_DIR "."
#endif

namespace content {

namespace {

// The closing line appears just when there are errors, so a report with warnings alone does not
// claim that loading failed.
void LogReport(const std::string& what, const BuildReport& report) {
    for (auto& w : report.warnings) engine::Log::Warning(w);
    for (auto& e : report.errors) engine::Log::Warning(e);
    if (!report.ok()) engine::Log::Warning(what, " not loaded: its content has errors");
}

}  // namespace

ContentLibrary::ContentLibrary(std::string root) : root_(std::move(root)) {}

// The first match wins: the environment variable, the installed data, a content folder in the
// working directory, then the source tree.
std::string ContentLibrary::DefaultRoot() {
    // A variable that is set but empty counts as unset. Any other value is taken as it stands,
    // without a look at whether the folder exists.
    if (const char* env = std::getenv("RIDGELINE_CONTENT"); env && *env) return env;
    std::error_code ec;
    // An installed game (<prefix>/bin/ridgeline) reads <prefix>/share/ridgeline/content.
    std::filesystem::path installed = engine::ProgramPath::InstalledDataDir("ridgeline") / "content";
    // Looks for the levels folder inside, so a content folder without levels is passed over. With
    // ec, a path that cannot be examined counts as absent instead of throwing.
    if (!installed.empty() && std::filesystem::is_directory(installed / "levels", ec)) return installed.string();
    if (std::filesystem::is_directory("content/levels", ec)) return "content";
    return std::string(RIDGELINE_SOURCE_DIR) + "/content";
}

std::string ContentLibrary::LevelPath(int level) const { return root_ + "/levels/Level" + std::to_string(level) + ".json"; }

std::string ContentLibrary::CarPath(int model) const { return root_ + "/cars/Car" + std::to_string(model) + ".json"; }

bool ContentLibrary::BuildLevel(int level, engine::Scene& scene, BuildReport& report) const {
    return LevelLoader::Load(LevelPath(level), level, scene, report);
}

void ContentLibrary::Register(engine::Application& app) const {
    ContentLibrary self = *this;  // builders outlive this object
    for (int n = 1; n <= rules::kLevels; ++n) {
        app.scenes().Register(rules::LevelScene(n), [self, n](engine::Scene& scene) {
            BuildReport report;
            bool ok = self.BuildLevel(n, scene, report);
            LogReport(rules::LevelScene(n), report);
            return ok;
        });
    }
    for (int n = 1; n <= rules::kCars; ++n) {
        // Both builders below capture this string by value, so they need no copy of the library.
        std::string path = CarPath(n);
        app.assets().Register(rules::CarTemplate(n), [path, n]() {
            BuildReport report;
            auto car = CarLoader::LoadCar(path, n, report);
            LogReport(rules::CarTemplate(n), report);
            return car;
        });
        app.assets().Register(rules::GhostCarTemplate(n), [path, n]() {
            BuildReport report;
            auto ghost = CarLoader::LoadGhost(path, n, report);
            LogReport(rules::GhostCarTemplate(n), report);
            return ghost;
        });
    }
}

std::vector<std::string> ContentLibrary::ValidateAll(bool requireKnownBehaviours) const {
    std::vector<std::string> errors;
    for (int n = 1; n <= rules::kLevels; ++n) {
        BuildReport report;
        report.requireKnownBehaviours = requireKnownBehaviours;
        engine::Scene scratch(rules::LevelScene(n));  // never goes live
        BuildLevel(n, scratch, report);
        // Warnings are dropped, so an unregistered behaviour shows up here just when
        // requireKnownBehaviours makes it an error.
        errors.insert(errors.end(), report.errors.begin(), report.errors.end());
    }
    for (int n = 1; n <= rules::kCars; ++n) {
        BuildReport report;
        report.requireKnownBehaviours = requireKnownBehaviours;
        // Reads once and builds both templates from the same data; LoadCar and LoadGhost would
        // each read the file. The built objects are thrown away at once, as the report is what
        // counts.
        auto car = CarParser::Read(CarPath(n), report.errors, n);
        if (car) {
            CarLoader::BuildCar(*car, report);
            CarLoader::BuildGhost(*car, report);
        }
        // A fault of the defaults file shows in every car read over it: once is enough.
        for (auto& e : report.errors)
            if (std::find(errors.begin(), errors.end(), e) == errors.end()) errors.push_back(e);
    }
    return errors;
}

// Reads and checks the level file on each call and drops the errors, so a result of 0 can mean
// that the level could not be read.
float ContentLibrary::TimeLimit(int level) const {
    std::vector<std::string> errors;
    auto data = LevelParser::Read(LevelPath(level), errors, level);
    return data ? data->timeLimit : 0.f;
}

}  // namespace content
