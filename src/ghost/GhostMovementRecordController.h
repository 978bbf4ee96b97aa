// Records the player's car during a Time or Score run: samples of its local position and
// rotation with the unpaused time between them; when the run stops, measures it and makes it
// the level's ghost, in memory and in its cache file, when it beats the stored one. It is
// enabled only while it records, so the cars that never record (every car of a race) cost the
// frame nothing.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "ghost/GhostMovementItem.h"

class GameState;

class GhostMovementRecordController
    : public engine::ComponentOf<GhostMovementRecordController, engine::Behaviour> {
public:
    ENGINE_COMPONENT(GhostMovementRecordController)

    // Sampling: checked on every 10th unpaused physics step, kept when the car moved more than
    // this far on some axis or turned more than this much.
    static constexpr int kStepsPerCheck = 10;
    static constexpr float kPositionPrecision = 1;
    static constexpr float kAnglePrecision = 10;

    std::shared_ptr<GhostMovementItems> list;
    engine::Ref<engine::GameObject> transf;
    bool running = false;
    bool paused = false;
    double startTime = 0;        // unscaled time of the last sample
    double startPausedTime = 0;  // unscaled time the current pause began
    float pausedTime = 0;        // paused time since the last sample
    float runTime = 0;           // sum of the sample times
    int time = 0;                // physics steps since the last check, 0 to 9

    // Starts a new recording with its first sample (and enables the recorder).
    void Record();
    // Ends the recording with a last sample and sets the run's values in the game state; a
    // better run becomes the level's ghost. A run that did not reach the finish (the car fell
    // into a pit or ran out of time) is shown but never stored: a crash is no best time. False
    // when a new ghost could not be written to its file (it is kept in memory all the same).
    // A second call does nothing. The recorder is disabled from then until the next Record().
    bool Stop(bool reachedFinish = true);
    void SavePositionRotation();

    // Rounds halves to the even neighbour, as scores are rounded; 0 for what is not a number.
    static int RoundScore(float value);

    // Disables a recorder that was not asked to record before it started.
    void Start() override;
    void FixedUpdate() override;
    // Pauses are tracked every frame too: no physics steps run while the game is paused.
    void Update() override;
    ENGINE_FIELDS

private:
    void TrackPause();
    bool StoreTimeGhost(GameState& gc, int index);
    bool StoreScoreGhost(GameState& gc, int index);
};
