#include "camera/CameraComponents.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "camera/BackgroundScroll.h"
#include "camera/CameraController.h"
#include "camera/PlayerMarker.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace camera {

namespace {

using nlohmann::json;

using engine::ComponentFields;
using engine::RegisterComponent;

}  // namespace

void RegisterCameraComponents() {
    RegisterComponent<CameraController>("CameraController", [](ComponentFields& f, CameraController& c) {
        f.Number("posZ", c.posZ);
        f.Number("minCamOrtSize", c.minCamOrtSize);
        f.Number("maxCamOrtSize", c.maxCamOrtSize);
        f.Child("wind", c.wind);
    });
    RegisterComponent<PlayerMarker>("PlayerMarker", [](ComponentFields& f, PlayerMarker& m) {
        f.Number("above", m.above);
        f.Number("screenShare", m.screenShare);
    });
    RegisterComponent<BackgroundScroll>("BackgroundScroll", [](ComponentFields& f, BackgroundScroll& b) {
        f.Child("tr1", b.tr1);
        f.Child("tr2", b.tr2);
        f.Number("speedDivider", b.speedDivider);
        if (b.speedDivider == 0) f.Fail("speedDivider", "must not be 0");
    });
}

}  // namespace camera
