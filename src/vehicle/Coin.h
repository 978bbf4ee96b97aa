// A collectible coin: a trigger area that pays the player's car when it drives through,
// plays the pick-up sound and disappears. Bots pass through it.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

class Coin : public engine::ComponentOf<Coin, engine::Behaviour> {
public:
    ENGINE_COMPONENT(Coin)

    int pointsToAdd = 5;                        // money paid
    std::shared_ptr<engine::AudioClip> sound;   // pick-up sound
    int carLayer = -1;                          // index of the layer "Car", taken at set-up

    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    ENGINE_FIELDS
};
