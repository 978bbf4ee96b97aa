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

class CarBoost : public engine::ComponentOf<CarBoost, engine::Behaviour> {
public:
    ENGINE_COMPONENT(CarBoost)

    // What every frame reads and writes first, together after the base; the set-up after it.
    engine::Ref<CarController> carController;
    bool isBot = false;
    bool boostEnable = false;                   // request to fire, written every frame by the car input
    bool isParticlePlaying = false;             // flames (and sound) on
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
    ENGINE_FIELDS

private:
    void PlayEffects(bool on);
    void Ignite(CarController& cc);
    void PutOut(CarController& cc);
};
