// Moves the ghost car along the level's stored best run, sample by sample at the recorded
// pace, in unscaled time; the ghost disappears when the path is used up or missing.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "ghost/GhostMovementList.h"

class GhostMovementReplayController
    : public engine::ComponentOf<GhostMovementReplayController, engine::Behaviour> {
public:
    ENGINE_COMPONENT(GhostMovementReplayController)

    std::shared_ptr<GhostMovementList> path;
    bool running = false;
    bool paused = false;
    int step = 0;

    void Play();
    void PlayNext();

    void Update() override;
    void ListFields(engine::Fields& f) const override;
};
