#include "vehicle/VehicleComponents.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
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

// Applies the fields of one component, remembering the first fault; unknown fields are faults,
// so a misspelt name in a content file is reported instead of silently ignored.
class FieldApplier {
public:
    FieldApplier(engine::GameObject& object, const json& fields) : object_(object), fields_(fields) {
        if (!fields_.is_object()) error_ = "fields must be an object";
    }

    template <class T>
    void Number(const char* name, T& out) {
        const json* v = Take(name);
        if (!v) return;
        if (!v->is_number()) return Fail(name, "must be a number");
        if constexpr (std::is_integral_v<T>) {
            if (!v->is_number_integer()) return Fail(name, "must be a whole number");
        }
        out = v->get<T>();
    }
    void Bool(const char* name, bool& out) {
        const json* v = Take(name);
        if (!v) return;
        if (!v->is_boolean()) return Fail(name, "must be true or false");
        out = v->get<bool>();
    }
    // A child path; the component T on that child.
    template <class T>
    void Child(const char* name, engine::Ref<T>& out) {
        const json* v = Take(name);
        if (!v) return;
        if (v->is_null()) return out.Reset();
        if (T* t = Resolve<T>(name, *v)) out = t;
    }
    template <class T>
    void Children(const char* name, std::vector<engine::Ref<T>>& out) {
        const json* v = Take(name);
        if (!v) return;
        if (!v->is_array()) return Fail(name, "must be a list of child paths");
        out.clear();
        for (const json& e : *v)
            if (T* t = Resolve<T>(name, e)) out.emplace_back(t);
    }
    void Clip(const char* name, std::shared_ptr<engine::AudioClip>& out) {
        const json* v = Take(name);
        if (!v) return;
        if (v->is_null()) return out.reset();
        if (!v->is_string()) return Fail(name, "must be a clip name");
        out = VehicleClip(v->get<std::string>());
        if (!out) Fail(name, "unknown clip '" + v->get<std::string>() + "'");
    }

    // Empty on success: every field was known and valid.
    std::string Finish() {
        if (error_.empty() && fields_.is_object())
            for (auto it = fields_.begin(); it != fields_.end(); ++it)
                if (!used_.count(it.key())) return "unknown field '" + it.key() + "'";
        return error_;
    }

private:
    const json* Take(const char* name) {
        if (!error_.empty() || !fields_.is_object()) return nullptr;
        auto it = fields_.find(name);
        if (it == fields_.end()) return nullptr;
        used_[name] = true;
        return &*it;
    }
    template <class T>
    T* Resolve(const char* name, const json& v) {
        if (!v.is_string()) {
            Fail(name, "must be a child path");
            return nullptr;
        }
        const std::string path = v.get<std::string>();
        engine::GameObject* child = object_.Find(path);
        if (!child) {
            Fail(name, "no child '" + path + "'");
            return nullptr;
        }
        T* t = nullptr;
        if constexpr (std::is_same_v<T, engine::GameObject>) t = child;
        else t = child->GetComponent<T>();
        if (!t) Fail(name, "child '" + path + "' has no suitable component");
        return t;
    }
    void Fail(const char* name, const std::string& what) {
        if (error_.empty()) error_ = std::string("field '") + name + "' " + what;
    }

    engine::GameObject& object_;
    const json& fields_;
    std::map<std::string, bool> used_;
    std::string error_;
};

template <class T, class Apply>
void Add(const char* typeName, Apply apply) {
    engine::ComponentRegistry::Instance().Register(typeName, [apply](engine::GameObject& o, const json& fields) {
        T probe;
        FieldApplier f(o, fields);
        apply(f, probe);
        std::string err = f.Finish();
        if (!err.empty()) return err;  // nothing attached
        o.AddComponent<T>(probe);
        return std::string();
    });
}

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
    Add<CarController>("CarController", [](FieldApplier& f, CarController& c) {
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
    Add<CarInput>("CarInput", [](FieldApplier& f, CarInput& c) {
        f.Child("engineSound", c.engineSound);
        f.Child("idleSound", c.idleSound);
        f.Number("rotationPower", c.rotationPower);
        f.Number("rotationPower2", c.rotationPower2);
        f.Bool("readDevices", c.readDevices);
    });
    Add<CarBoost>("CarBoost", [](FieldApplier& f, CarBoost& c) {
        f.Children("boostParticleUnder", c.boostParticleUnder);
        f.Children("boostParticleOver", c.boostParticleOver);
        f.Number("boostMax", c.boostMax);
        f.Clip("sound", c.sound);
        f.Number("volumeAudio", c.volumeAudio);
        c.boost = c.boostMax;
    });
    Add<CarFlipDetect>("CarFlipDetect", [](FieldApplier& f, CarFlipDetect& c) { f.Number("pointsToAdd", c.pointsToAdd); });
    Add<CarStabilizeRotation>("CarStabilizeRotation", [](FieldApplier&, CarStabilizeRotation&) {});
    Add<Coin>("Coin", [](FieldApplier& f, Coin& c) {
        c.sound = VehicleClip("coin");
        f.Number("pointsToAdd", c.pointsToAdd);
        f.Clip("sound", c.sound);
    });
    Add<FadingSound>("FadingSound", [](FieldApplier&, FadingSound&) {});
    // The car templates' engine and idle loops sit on audio sources named in content; the
    // engine's own registration, when there is one, wins.
    if (!engine::ComponentRegistry::Instance().Has("AudioSource")) {
        Add<engine::AudioSource>("AudioSource", [](FieldApplier& f, engine::AudioSource& s) {
            f.Clip("clip", s.clip);
            f.Number("volume", s.volume);
            f.Number("pitch", s.pitch);
            f.Bool("loop", s.loop);
            f.Bool("playOnAwake", s.playOnAwake);
        });
    }
}

}  // namespace vehicle
