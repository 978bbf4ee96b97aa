// A car file from any text, read over the shipped car defaults: parsed and checked; a car that
// passes is built (driven car and ghost), set on a flat ground, stepped a few physics frames and
// drawn once.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "FuzzSupport.h"
#include "content/BuildReport.h"
#include "content/CarLoader.h"
#include "content/CarParser.h"
#include "content/ContentLibrary.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Application& app = fuzzing::World();
    static const std::optional<content::CarDefaults> defaults = [] {
        std::vector<std::string> errors;
        bool ok = true;
        return content::CarParser::ReadDefaults(content::ContentLibrary().CarPath(1), errors, ok);
    }();
    std::vector<std::string> errors;
    auto car = content::CarParser::Parse(fuzzing::Text(data, size), "fuzz.json", errors, 0, defaults ? &*defaults : nullptr);
    if (!car) return 0;
    content::BuildReport report;
    std::unique_ptr<engine::GameObject> driven = content::CarLoader::BuildCar(*car, report);
    std::unique_ptr<engine::GameObject> ghost = content::CarLoader::BuildGhost(*car, report);
    app.scenes().Register("FuzzGround", [](engine::Scene& scene) {
        engine::GameObject* ground = scene.CreateObject("Ground");
        ground->transform.SetPosition({0, -1, 0});
        ground->AddComponent<engine::BoxCollider2D>().size = {200, 2};
        engine::GameObject* cam = scene.CreateObject("Camera");
        cam->transform.SetPosition({0, 2, -100});
        cam->AddComponent<engine::Camera>().orthographicSize = 8;
        return true;
    });
    if (!app.scenes().LoadScene("FuzzGround")) return 0;
    if (driven) app.assets().Instantiate(*driven, engine::Vec3{0, 2, 0});
    if (ghost) app.assets().Instantiate(*ghost, engine::Vec3{3, 2, 0});
    // Four physics steps; only the last frame is drawn.
    for (int i = 0; i < 4; ++i) {
        app.renderEnabled = i == 3;
        app.Step(1.0 / 30.0);
    }
    return 0;
}
