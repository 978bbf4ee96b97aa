/*
 * Samples the car's pose during a run and decides at the end whether the run becomes the level's
 * ghost. Record resets the counters and takes the first sample, FixedUpdate adds another when the
 * car has moved or turned enough, and Stop adds the last one. Each sample carries the seconds
 * since the one before it, less the tracked pauses, and runTime is their sum. Stop then compares
 * that total, or the score made from it, with the ghost held in the current GameState.
 */
#include "ghost/GhostMovementRecordController.h"

#include <cmath>
#include <limits>

#include "engine/core/EventLog.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/storage/NrbfFile.h"
#include "ghost/GhostMovementList.h"
#include "ghost/GhostMovementUtils.h"
#include "state/GameEvents.h"
#include "state/GameState.h"

namespace {

// Only the turn about z is recorded; x and y are always 0.
engine::Vec3 LocalEuler(const engine::GameObject& t) { return {0, 0, t.transform.localRotation()}; }

}  // namespace

void GhostMovementRecordController::Record() {
    transf = &gameObject();
    pausedTime = 0;
    runTime = 0;
    time = 0;
    startTime = engine::Time::unscaledTime();
    list = std::make_shared<GhostMovementItems>();
    // Needs transf, startTime and the new list, so it comes after them. This first sample also
    // gives FixedUpdate something to compare with, as it does nothing on an empty list.
    SavePositionRotation();
    running = true;
    paused = false;
    SetEnabled(true);
}

void GhostMovementRecordController::Start() {
    // Not recording, Update and FixedUpdate have nothing to do: out of the frame until Record().
    if (!running) SetEnabled(false);
}

void GhostMovementRecordController::SavePositionRotation() {
    engine::GameObject* t = transf.get();
    if (!t || !list) return;
    const double now = engine::Time::unscaledTime();
    // With the last sample at 10.0, a pause of 2.0 since then and now at 13.5, the sample gets 1.5
    // seconds.
    const float d = float(now - startTime - pausedTime);
    list->push_back(std::make_shared<GhostMovementItem>(t->transform.localPosition(), LocalEuler(*t), d));
    runTime += d;
    // The pause has been taken off this sample; left in place it would be taken off the next one
    // as well.
    pausedTime = 0;
    startTime = now;
}

void GhostMovementRecordController::TrackPause() {
    const GameState* gc = GameState::Current();
    const bool gamePaused = gc && gc->isGamePaused();
    // Acts only when the game's pause state changes, so calling it from both Update and
    // FixedUpdate counts a pause once.
    if (gamePaused && !paused) {
        paused = true;
        startPausedTime = engine::Time::unscaledTime();
    } else if (!gamePaused && paused) {
        paused = false;
        pausedTime += float(engine::Time::unscaledTime() - startPausedTime);
    }
}

void GhostMovementRecordController::Update() {
    if (running) TrackPause();
}

void GhostMovementRecordController::FixedUpdate() {
    if (!running) return;
    TrackPause();
    if (paused) return;
    // Nine steps count time from 0 up to 9 and the tenth does the check. Paused steps return
    // earlier and are not counted.
    if (time != kStepsPerCheck - 1) {
        ++time;
        return;
    }
    time = 0;
    engine::GameObject* t = transf.get();
    if (!t || !list || list->empty()) return;
    const GhostMovementItem& last = *list->back();
    // Compared with the last kept sample, not the last check, so slow movement adds up until it
    // passes a limit. The time of skipped checks goes into the next sample.
    if (GhostMovementUtils::AlmostEqualVector3(t->transform.localPosition(), last.position, kPositionPrecision) &&
        GhostMovementUtils::AlmostEqualVector3Angle(LocalEuler(*t), last.rotation, kAnglePrecision))
        return;
    SavePositionRotation();
}

int GhostMovementRecordController::RoundScore(float value) {
    if (!std::isfinite(value)) return 0;
    const double r = std::nearbyint(double(value));  // the default rounding: halves to even
    // Clamped before the cast, because converting a double outside int's range is undefined. In
    // range, 2.5 gives 2 and 3.5 gives 4.
    if (r >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (r <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(r);
}

bool GhostMovementRecordController::StoreTimeGhost(GameState& gc, int index) {
    gc.bestRunTime = runTime;
    // The ghost in memory is replaced before the file is written, so it stands even if the write
    // fails. The index counts from 0 and must already be checked by the caller: level 3 uses index
    // 2 and the file btcache2.
    gc.listMovementTime[size_t(index)] = std::make_shared<GhostMovementList>(runTime, list);
    const std::string file = "btcache" + std::to_string(index);
    const bool ok = engine::NrbfFile::SaveStream(file, gc.listMovementTime[size_t(index)]->ToStream());
    engine::EventLog::Emit(events::GhostSaved, {{"mode", "Time"}, {"level", index + 1}, {"best", runTime},
                                                {"samples", list->size()}, {"file", file}, {"ok", ok}});
    if (!ok) engine::Log::Warning("the new best Time run of level ", index + 1, " could not be written to ", file);
    return ok;
}

bool GhostMovementRecordController::StoreScoreGhost(GameState& gc, int index) {
    // Takes the score as it stands, so the caller must have added the run's points first.
    gc.bestScore = gc.score;
    gc.listMovementScore[size_t(index)] = std::make_shared<GhostMovementList>(float(gc.score), list);
    const std::string file = "bscache" + std::to_string(index);
    const bool ok = engine::NrbfFile::SaveStream(file, gc.listMovementScore[size_t(index)]->ToStream());
    engine::EventLog::Emit(events::GhostSaved, {{"mode", "Score"}, {"level", index + 1}, {"best", gc.score},
                                                {"samples", list->size()}, {"file", file}, {"ok", ok}});
    if (!ok) engine::Log::Warning("the new best Score run of level ", index + 1, " could not be written to ", file);
    return ok;
}

bool GhostMovementRecordController::Stop(bool reachedFinish) {
    if (!running) return true;
    // Taken while still recording, so that runTime reaches up to this moment before anything is
    // compared.
    SavePositionRotation();
    running = false;
    SetEnabled(false);
    GameState* gc = GameState::Current();
    if (!gc) return true;
    const int i = gc->currentLevel - 1;
    if (i < 0 || size_t(i) >= gc->listMovementTime.size() || size_t(i) >= gc->listMovementScore.size()) return true;
    // Held by shared pointer, so the old ghosts stay available for the comparisons after a store
    // has replaced the entry in the game state.
    const std::shared_ptr<GhostMovementList> timeGhost = gc->listMovementTime[size_t(i)];
    const std::shared_ptr<GhostMovementList> scoreGhost = gc->listMovementScore[size_t(i)];
    // Ten points per second: a run of 42.37 seconds gives 424.
    const int runScore = RoundScore(runTime * 10);
    bool ok = true;
    switch (gc->gameMode) {
        case gameModes::Time:
            gc->bestRunTime = timeGhost ? timeGhost->best : 0;
            gc->runTime = runTime;
            // A tie is not a new best. A stored best that is not a number never holds a run back.
            if (!reachedFinish || (timeGhost && !std::isnan(timeGhost->best) && !(runTime < timeGhost->best))) break;
            ok = StoreTimeGhost(*gc, i);
            break;
        case gameModes::Score:
            gc->bestScore = scoreGhost ? RoundScore(scoreGhost->best) : 0;
            gc->score += runScore;
            // The new score must be strictly higher; a tie keeps the stored ghost. Both sides are
            // whole numbers, as the stored float is rounded first.
            if (!reachedFinish || (scoreGhost && !(gc->score > RoundScore(scoreGhost->best)))) break;
            ok = StoreScoreGhost(*gc, i);
            break;
        // A finished race only fills gaps: a time or score ghost is stored where the level has
        // none, and an existing one is left alone without comparison.
        case gameModes::Race:
            if (!reachedFinish) break;
            if (!timeGhost) {
                gc->runTime = runTime;
                ok = StoreTimeGhost(*gc, i) && ok;
            }
            if (!scoreGhost) {
                gc->score += runScore;
                // The store call stands before "&& ok" so that it still runs when saving the time
                // ghost failed.
                ok = StoreScoreGhost(*gc, i) && ok;
            }
            break;
    }
    // Sent after the switch, so it reports the values the run has just set.
    engine::EventLog::Emit(events::GhostRun, {{"mode", gc->gameMode == gameModes::Time    ? "Time"
                                                      : gc->gameMode == gameModes::Score ? "Score"
                                                                                          : "Race"},
                                              {"runTime", gc->runTime}, {"bestRunTime", gc->bestRunTime},
                                              {"score", gc->score}, {"bestScore", gc->bestScore},
                                              {"samples", list ? list->size() : 0}, {"finished", reachedFinish}});
    return ok;
}

template <class V>
void GhostMovementRecordController::Describe(V& v) {
    v.Show("samples", [&] { return list ? list->size() : 0; })
     .State("transf", transf)
     .State("running", running)
     .State("paused", paused)
     .State("startTime", startTime)
     .State("startPausedTime", startPausedTime)
     .State("pausedTime", pausedTime)
     .State("runTime", runTime)
     .State("time", time);
}
ENGINE_FIELDS_OF(GhostMovementRecordController)
