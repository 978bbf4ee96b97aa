// Moves the ghost car along the level's stored best run, sample by sample at the recorded
// pace, in unscaled time; the ghost disappears when the path is used up or missing. Its wheels
// turn with the distance it travels.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "ghost/GhostMovementList.h"

class GhostMovementReplayController
    : public engine::ComponentOf<GhostMovementReplayController, engine::Behaviour> {
public:
    ENGINE_COMPONENT(GhostMovementReplayController)

    std::shared_ptr<GhostMovementList> path;
    bool running = false;
    bool paused = false;
    int step = 0;  // the next sample to move to

    void Play();
    void PlayNext();

    void Update() override;
    void LateUpdate() override;
    ENGINE_FIELDS

private:
    // Replay time: unscaled seconds since Play() without the pauses.
    double ReplayTime() const;
    void Hide(const char* why);
    void FindWheels();

    double playStart_ = 0;
    double pauseStart_ = 0;
    double pausedTotal_ = 0;
    double due_ = 0;  // replay time at which the move under way should end
    engine::Ref<engine::GameObject> wheels_[2];
    float wheelRadius_[2] = {0, 0};
    engine::Vec3 lastPosition_;
    bool hasLastPosition_ = false;
};
