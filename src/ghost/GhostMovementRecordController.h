// Records the player's car during a Time or Score run: samples of its local position and
// rotation with the unpaused time between them, for the level's ghost.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "ghost/GhostMovementItem.h"

class GhostMovementRecordController
    : public engine::ComponentOf<GhostMovementRecordController, engine::Behaviour> {
public:
    ENGINE_COMPONENT(GhostMovementRecordController)

    std::shared_ptr<GhostMovementItems> list;
    engine::Ref<engine::GameObject> transf;
    bool running = false;
    bool paused = false;
    double startTime = 0;        // unscaled time of the last sample
    double startPausedTime = 0;
    float pausedTime = 0;
    float runTime = 0;           // sum of the sample times
    int time = 0;

    // Starts a new recording with its first sample.
    void Record();
    // Ends the recording.
    void Stop();
    void SavePositionRotation();

    void ListFields(engine::Fields& f) const override;
};
