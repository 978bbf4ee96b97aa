#include "vehicle/VehicleComponents.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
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

using nlohmann::json;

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
    if (name == "nitro") return engine::Synth::NitroLoop();
    if (name == "coin") return engine::Synth::CoinPickup();
    if (name == "flip") return engine::Synth::FlipJingle();
    if (startsWith("engine")) return engine::Synth::EngineLoop();
    if (startsWith("idle")) return engine::Synth::IdleLoop();
    return nullptr;
}

void RegisterVehicleComponents() {
    RegisterComponent<CarController>("CarController", [](ComponentFields& f, CarController& c) {
        f.Child("wF_Body", c.wF_Body);
        f.Child("wB_Body", c.wB_Body);
        f.Child("centerOfMass", c.centerOfMass);
        f.Number("engineSpeedForward", c.engineSpeedForward);
        f.Number("engineSpeedBackward", c.engineSpeedBackward);
        f.Number("accelerationRate", c.accelerationRate);
        f.Number("decelerationRate", c.decelerationRate);
        f.Number("boostPower", c.boostPower);
        f.Number("carNr", c.carNr);
        f.Number("botNr", c.botNr);
    });
    RegisterComponent<CarInput>("CarInput", [](ComponentFields& f, CarInput& c) {
        f.Child("engineSound", c.engineSound);
        f.Child("idleSound", c.idleSound);
        f.Number("rotationPower", c.rotationPower);
        f.Number("rotationPower2", c.rotationPower2);
        f.Number("airRotationPower", c.airRotationPower);
        f.Number("airTiltRamp", c.airTiltRamp);
        if (c.airTiltRamp < 0) f.Fail("airTiltRamp", "must not be negative");
        f.Bool("readDevices", c.readDevices);
    });
    RegisterComponent<CarBoost>("CarBoost", [](ComponentFields& f, CarBoost& c) {
        f.Children("boostParticleUnder", c.boostParticleUnder);
        f.Children("boostParticleOver", c.boostParticleOver);
        f.Number("boostMax", c.boostMax);
        Clip(f, "sound", c.sound);
        f.Number("volumeAudio", c.volumeAudio);
        c.boost = c.boostMax;
    });
    RegisterComponent<CarFlipDetect>("CarFlipDetect", [](ComponentFields& f, CarFlipDetect& c) { f.Number("pointsToAdd", c.pointsToAdd); });
    RegisterComponent<CarStabilizeRotation>("CarStabilizeRotation", [](ComponentFields&, CarStabilizeRotation&) {});
    RegisterComponent<Coin>("Coin", [](ComponentFields& f, Coin& c) {
        c.sound = VehicleClip("coin");
        f.Number("pointsToAdd", c.pointsToAdd);
        Clip(f, "sound", c.sound);
    });
    RegisterComponent<FadingSound>("FadingSound", [](ComponentFields&, FadingSound&) {});
    // The car templates' engine and idle loops sit on audio sources named in content; the
    // engine's own registration, when there is one, wins.
    if (!engine::ComponentRegistry::Instance().Has("AudioSource")) {
        RegisterComponent<engine::AudioSource>("AudioSource", [](ComponentFields& f, engine::AudioSource& s) {
            Clip(f, "clip", s.clip);
            f.Number("volume", s.volume);
            f.Number("pitch", s.pitch);
            f.Bool("loop", s.loop);
            f.Bool("playOnAwake", s.playOnAwake);
        });
    }
}

}  // namespace vehicle
