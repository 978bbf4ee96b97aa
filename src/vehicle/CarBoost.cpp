#include "vehicle/CarBoost.h"

#include <algorithm>
#include <utility>

#include "audio/SoundManagerKesh.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/EventLog.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/core/Presentation.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "state/GameEvents.h"
#include "state/GameState.h"
#include "state/RaceDisplay.h"
#include "vehicle/CarController.h"
#include "vehicle/CarInput.h"
#include "vehicle/VehicleComponents.h"

namespace {

// The nitro's switch for the event log. Bots fire often, so the fields are set one by one
// (cheaper than a braced list) and only when there is a log.
void EmitNitro(int slot, bool on) {
    if (!engine::EventLog::Enabled()) return;
    nlohmann::json fields(nlohmann::json::value_t::object);
    fields["slot"] = slot;
    fields["on"] = on;
    engine::EventLog::Emit(events::Nitro, std::move(fields));
}

}  // namespace

void CarBoost::Start() {
    carController = gameObject().GetComponent<CarController>();
    boost = boostMax;
    GameState* gc = GameState::Current();
    const bool bot = carController && carController->carType == carTypes::Bot;
    if (bot) {
        isBot = true;
        PlayEffects(false);
    } else {
        if (RaceDisplay* display = gc ? gc->raceDisplay() : nullptr) {
            display->SetNitroMax(boostMax);
            display->SetNitro(boost);
        }
        const int bots = gc ? gc->totalBots : 5;
        // Flames go in front of every car body but the player's own draws over its flames.
        for (auto& p : boostParticleUnder)
            if (p) p->sortingOrder = 2 * bots + 4;
        for (auto& p : boostParticleOver)
            if (p) p->sortingOrder = 2 * bots + 2;
        PlayEffects(false);
    }

    if (sound) {
        auto& src = gameObject().AddComponent<engine::AudioSource>();
        SoundManagerKesh* sm = SoundManagerKesh::instance.get();
        if (sm && sm->audioMixer) {
            auto groups = sm->audioMixer->FindMatchingGroups("SFX");
            if (!groups.empty()) src.outputAudioMixerGroup = groups.front();
        }
        src.loop = true;
        src.playOnAwake = false;
        src.pitch = 0.5f;
        src.volume = 0;
        src.clip = sound;
        audioSource = &src;
    }
}

void CarBoost::PlayEffects(bool on) {
    for (auto* list : {&boostParticleUnder, &boostParticleOver})
        for (auto& p : *list)
            if (p) {
                if (on) p->Play();
                else p->Stop();
            }
}

// The flames, the sound and the event of the nitro's switching on and off: a few times a race.
[[gnu::cold, gnu::noinline]] void CarBoost::Ignite(CarController& cc) {
    isParticlePlaying = true;
    PlayEffects(true);
    EmitNitro(cc.botNr, true);
    if (engine::AudioSource* src = audioSource.get()) {
        // Restart the fade-in from silence; a fade-out still running never stops the sound.
        engine::Tween::Cancel(&gameObject());
        src->volume = 0;
        engine::Ref<engine::AudioSource> ref(src);
        engine::Tween::Value(&gameObject(), src->volume, volumeAudio, 0.1f, [ref](float v) {
            if (ref) ref->volume = v;
        }).SetPresents(engine::presentation::kSound);
        src->Play();
    }
}

[[gnu::cold, gnu::noinline]] void CarBoost::PutOut(CarController& cc) {
    isParticlePlaying = false;
    PlayEffects(false);
    EmitNitro(cc.botNr, false);
    if (engine::AudioSource* src = audioSource.get()) {
        engine::Ref<engine::AudioSource> ref(src);
        engine::Tween::Value(&gameObject(), src->volume, 0.f, 0.5f, [ref](float v) {
            if (ref) ref->volume = v;
        }).SetPresents(engine::presentation::kSound).OnComplete([ref] {
            if (ref) ref->Stop();
        });
    }
}

void CarBoost::GiveBackFrames() {
    CarInput* input = handedInput_.ref.get();
    handedInput_.ref = nullptr;
    handed_.active = handed_.fresh = handed_.inputRuns = false;
    if (input) input->TakeBackFrames();
}

void CarBoost::OnDisable() {
    // The bot's input runs its own frames again, from the next pass on.
    if (handed_.active) GiveBackFrames();
}

// What CarInput::Update does on a bot (its controller is this nitro's, its nitro this one).
void CarBoost::RunHandedFrame(CarController* cc, const GameState* gc) {
    if (handed_.fresh) {
        handed_.fresh = false;
        return;
    }
    if (!handed_.inputRuns || !cc || !gc) return;
    if (cc->carType != carTypes::Bot) [[unlikely]] {
        // No longer a bot (never in a game): the input drives it again, from this frame on.
        CarInput* input = handedInput_.ref.get();
        GiveBackFrames();
        if (input) input->Update();
        return;
    }
    if (gc->isGameEnded()) [[unlikely]]
        if (CarInput* input = handedInput_.ref.get()) input->Silence();
    if (!gc->isGameRunning()) return;
    cc->direction = 1;
    boostEnable = cc->boost;
}

void CarBoost::Update() {
    CarController* cc = carController.get();
    GameState* gc = GameState::Current();
    if (handed_.active) RunHandedFrame(cc, gc);
    if (!cc) return;
    const bool running = gc && gc->isGameRunning();
    if (!running) boostEnable = false;

    // Whether the body moves along its own forward axis; only asked while the nitro is wanted.
    const auto forward = [cc] {
        const engine::Rigidbody2D* body = cc->car_body.get();
        return body && body->velocity().Rotated(-body->rotation()).x > 0;
    };
    const float dt = engine::Time::unscaledDeltaTime();

    if (boostEnable && boost > 2 && forward()) {
        cc->boost = true;
        if (!isParticlePlaying) Ignite(*cc);
        boost = boost - 60 * dt;
    } else {
        cc->boost = false;
        if (isParticlePlaying) PutOut(*cc);
        boost = boost + 5 * dt;
    }

    if (isBot) return;  // a bot's amount is not clamped
    boost = std::clamp(boost, 0.f, std::max(0.f, boostMax));
    const float shown = std::clamp(boost, 2.f, std::max(2.f, boostMax));
    if (RaceDisplay* display = gc ? gc->raceDisplay() : nullptr) display->SetNitro(shown);
}

template <class V>
void CarBoost::Describe(V& v) {
    v.Setting("boostParticleUnder", boostParticleUnder)
     .Setting("boostParticleOver", boostParticleOver)
     .Setting("boostMax", boostMax)
     .Setting("sound", engine::ByName(sound, "clip", vehicle::VehicleClip))
     .State("carController", carController)
     .State("isParticlePlaying", isParticlePlaying)
     .State("boost", boost)
     .State("audioSource", audioSource)
     .Setting("volumeAudio", volumeAudio)
     .State("isBot", isBot)
     .State("boostEnable", boostEnable);
}
ENGINE_FIELDS_OF(CarBoost)

