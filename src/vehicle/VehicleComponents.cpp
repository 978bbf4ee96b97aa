#include "vehicle/VehicleComponents.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "audio/GameSounds.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "vehicle/CarBoost.h"
#include "vehicle/CarController.h"
#include "vehicle/CarFlipDetect.h"
#include "vehicle/CarInput.h"
#include "vehicle/CarStabilizeRotation.h"
#include "vehicle/Coin.h"
#include "vehicle/FadingSound.h"

namespace vehicle {

namespace {

// A clip field: the name of one of the synthesised vehicle sounds.
void Clip(engine::ComponentFields& f, const char* name, std::shared_ptr<engine::AudioClip>& out) {
    f.Named(name, engine::ByName(out, "clip", VehicleClip));
}

using engine::ComponentFields;
using engine::RegisterComponent;

}  // namespace

std::shared_ptr<engine::AudioClip> VehicleClip(std::string_view name) {
    // The synthesiser makes each clip once and shares it (a level has hundreds of coins).
    auto startsWith = [&](std::string_view p) { return name.substr(0, p.size()) == p; };
    if (name == "nitro") return GameSounds::NitroLoop();
    if (name == "coin") return GameSounds::CoinPickup();
    if (name == "flip") return GameSounds::FlipJingle();
    if (startsWith("engine")) return GameSounds::EngineLoop();
    if (startsWith("idle")) return GameSounds::IdleLoop();
    return nullptr;
}

void RegisterVehicleComponents() {
    // The settings are in each behaviour's Describe; here only the checks and defaults of
    // content files.
    RegisterComponent<CarController>("CarController");
    RegisterComponent<CarInput>("CarInput", [](ComponentFields& f, CarInput& c) {
        if (c.airTiltRamp < 0) f.Fail("airTiltRamp", "must not be negative");
    });
    RegisterComponent<CarBoost>("CarBoost", [](ComponentFields&, CarBoost& c) { c.boost = c.boostMax; });
    RegisterComponent<CarFlipDetect>("CarFlipDetect");
    RegisterComponent<CarStabilizeRotation>("CarStabilizeRotation");
    RegisterComponent<Coin>("Coin", [](ComponentFields& f, Coin& c) {
        if (!f.Has("sound")) c.sound = VehicleClip("coin");
    });
    RegisterComponent<FadingSound>("FadingSound");
    // The car templates' engine and idle loops sit on audio sources named in content; the
    // engine's own registration, when there is one, wins.
    if (!engine::ComponentRegistry::Instance().Has("AudioSource")) {
        RegisterComponent<engine::AudioSource>("AudioSource",
                                               [](ComponentFields& f, engine::AudioSource& s) { Clip(f, "clip", s.clip); });
    }
}

}  // namespace vehicle
