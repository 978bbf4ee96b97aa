// The arrow over the player's car in a race: among bots that drive through it, it tells at a
// glance which car is yours. It hangs above the car the race camera follows, upright whatever
// the car's pitch, and keeps the same size on screen as the view zooms.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/ShapeRenderer.h"

class CameraController;

class PlayerMarker : public engine::ComponentOf<PlayerMarker, engine::Behaviour> {
public:
    ENGINE_COMPONENT(PlayerMarker)

    engine::Ref<CameraController> follow;   // the race camera whose target is marked
    engine::Ref<engine::ShapeRenderer> art; // the arrow, drawn in a unit box (tip at the origin)
    float above = 1.9f;                     // tip height over the car's origin, m
    float screenShare = 0.075f;             // arrow size as a share of the view's half-height
    static constexpr int kOrder = 45;       // over the cars, the liquids and the speed lines

    // The arrow's shapes: a downward triangle with a dark outline, tip at (0, 0), one unit wide.
    static std::vector<engine::Shape> Arrow();

    void Start() override;
    void LateUpdate() override;
    // The arrow is only drawn.
    uint8_t Presents() const override { return engine::presentation::kSight; }
    ENGINE_FIELDS
};
