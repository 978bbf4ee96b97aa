/*
 * Makes the camera, marker and background components available by type name, and rejects a
 * background layer whose speedDivider is 0, since its slide is computed by dividing by that value.
 */
#include "camera/CameraComponents.h"

#include "camera/BackgroundScroll.h"
#include "camera/CameraController.h"
#include "camera/PlayerMarker.h"
#include "engine/core/ComponentFields.h"
#include "engine/render/ParticleSystem.h"

namespace camera {

using engine::ComponentFields;
using engine::RegisterComponent;

void RegisterCameraComponents() {
    RegisterComponent<CameraController>("CameraController");
    RegisterComponent<PlayerMarker>("PlayerMarker");
    RegisterComponent<BackgroundScroll>("BackgroundScroll", [](ComponentFields& f, BackgroundScroll& b) {
        if (b.speedDivider == 0) f.Fail("speedDivider", "must not be 0");
    });
}

}  // namespace camera
