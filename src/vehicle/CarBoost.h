// A car's nitro: an amount that drains while it fires and refills slowly otherwise. Firing
// widens the controller's forward speed cap, plays the flames and fades the nitro loop in; on
// the player's car it also fills the race display's nitro gauges.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"

class CarController;
class CarInput;
class GameState;

class CarBoost : public engine::ComponentOf<CarBoost, engine::Behaviour> {
public:
    ENGINE_COMPONENT(CarBoost)

    // What every frame reads and writes first, together after the base; the set-up after it.
    engine::Ref<CarController> carController;
    bool isBot = false;
    bool boostEnable = false;                   // request to fire, written every frame by the car input (a bot's by this, for it)
    bool isParticlePlaying = false;             // flames (and sound) on

private:
    friend class CarInput;
    // A bot's car input that handed its frames over (CarInput::HandFramesToNitro): while that
    // input runs (its OnEnable and OnDisable keep inputRuns), this does what its frame would
    // do, first thing in Update and from what it reads anyway (the controller, its own nitro
    // request): the input is neither called nor read, but to silence its sounds when the race
    // is over. `fresh`: handed over in this very frame, whose turn of the input has run. Here,
    // beside what every frame reads; not copied: a copy of the car has an input of its own.
    struct Handed {
        Handed() = default;
        Handed(const Handed&) {}
        Handed& operator=(const Handed&) { return *this; }
        bool active = false;
        bool fresh = false;
        bool inputRuns = false;
    };
    Handed handed_;

public:
    float boost = 100;                          // current amount
    float boostMax = 100;                       // a full tank

    std::vector<engine::Ref<engine::ParticleSystem>> boostParticleUnder;  // flames under the body
    std::vector<engine::Ref<engine::ParticleSystem>> boostParticleOver;   // flames over it
    std::shared_ptr<engine::AudioClip> sound;   // nitro loop; may be empty
    engine::Ref<engine::AudioSource> audioSource;  // made at set-up when there is a sound
    float volumeAudio = 0.2f;                   // what the nitro loop fades in to

    // After the car input on the same car, which writes boostEnable.
    int ExecutionOrder() const override { return -1; }
    void Start() override;
    void Update() override;
    void OnDisable() override;
    ENGINE_FIELDS

private:
    // The input of handed_ (read only when the frames go back or the race is over); not copied.
    struct HandedInput {
        HandedInput() = default;
        HandedInput(const HandedInput&) {}
        HandedInput& operator=(const HandedInput&) { return *this; }
        engine::Ref<CarInput> ref;
    };
    HandedInput handedInput_;
    void RunHandedFrame(CarController* cc, const GameState* gc);
    void GiveBackFrames();

    void PlayEffects(bool on);
    void Ignite(CarController& cc);
    void PutOut(CarController& cc);
};
