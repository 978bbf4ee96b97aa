#include "ghost/GhostMovementReplayController.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/GameController.h"

void GhostMovementReplayController::Play() {
    engine::Tween::Cancel(&gameObject());
    GameController* gc = GameController::instance.get();
    if (gc) {
        size_t i = size_t(gc->currentLevel - 1);
        if (gc->gameMode == gameModes::Time && i < gc->listMovementTime.size()) path = gc->listMovementTime[i];
        else if (gc->gameMode == gameModes::Score && i < gc->listMovementScore.size()) path = gc->listMovementScore[i];
    }
    if (!path || path->count() == 0) {
        gameObject().SetActive(false);
        return;
    }
    step = 0;
    running = true;
    paused = false;
    PlayNext();
}

void GhostMovementReplayController::PlayNext() {
    if (paused) return;
    if (running && path && size_t(step) < path->count()) {
        const GhostMovementItem* s = (*path->list)[size_t(step)].get();
        ++step;
        if (!s) return PlayNext();
        engine::GameObject* self = &gameObject();
        engine::Tween::MoveLocal(self, s->position, s->time)
            .SetUnscaled()
            .SetEase(engine::Ease::Linear)
            .OnComplete([this, ref = engine::Ref<GhostMovementReplayController>(this)] {
                if (ref) PlayNext();
            });
        engine::Tween::RotateLocal(self, s->rotation.z, s->time).SetUnscaled().SetEase(engine::Ease::Linear);
        return;
    }
    running = false;
    gameObject().SetActive(false);
}

void GhostMovementReplayController::Update() {
    if (!running) return;
    GameController* gc = GameController::instance.get();
    bool gamePaused = gc && gc->isGamePaused();
    if (gamePaused && !paused) {
        paused = true;
    } else if (!gamePaused && paused) {
        paused = false;
        // The paused move resumes with the tweens and moves on when it completes; start the
        // next one only when nothing is under way, so no sample is skipped.
        if (!engine::Tween::IsTweening(&gameObject())) PlayNext();
    }
}

void GhostMovementReplayController::ListFields(engine::Fields& f) const {
    f("path", path ? path->count() : 0)("running", running)("paused", paused)("step", step);
}
