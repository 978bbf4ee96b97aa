// A level file from any text: parsed and checked; a level that passes is built into a scene
// with the shipped car 1 at its start, stepped a few physics frames and drawn once.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "content/BuildReport.h"
#include "content/ContentLibrary.h"
#include "content/LevelLoader.h"
#include "content/LevelParser.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Application& app = fuzzing::World();
    static const bool registered = [&] {
        content::ContentLibrary(std::string(RIDGELINE_SOURCE_DIR) + "/content").Register(app);
        return true;
    }();
    (void)registered;
    std::vector<std::string> errors;
    auto level = content::LevelParser::Parse(fuzzing::Text(data, size), "fuzz.json", errors);
    if (!level) return 0;
    app.scenes().Register("FuzzLevel", [&](engine::Scene& scene) {
        content::BuildReport report;
        return content::LevelLoader::Build(*level, scene, report);
    });
    if (!app.scenes().LoadScene("FuzzLevel")) return 0;
    if (engine::GameObject* car = app.assets().Load("Car1"))
        app.assets().Instantiate(*car, engine::Vec3{level->start});
    for (int i = 0; i < 4; ++i) app.Step(1.0 / 30.0);
    return 0;
}
