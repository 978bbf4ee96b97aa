/*
 * Moves the ghost car along a stored list of samples, one tween at a time, and hides it when the
 * list ends or there is none. Play picks the ghost for the current mode and level and starts
 * PlayNext, which calls itself again each time a move completes. Timing follows a clock that
 * leaves out pauses, and each move is measured against the total recorded time. Update tracks the
 * pauses, and LateUpdate turns the wheels by the distance the car actually covered.
 */
#include "ghost/GhostMovementReplayController.h"

#include <cmath>

#include "engine/core/EventLog.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/tween/Tween.h"
#include "state/GameEvents.h"
#include "state/GameState.h"

namespace {
constexpr float kRadiansToDegrees = 57.29577951308232f;
}

double GhostMovementReplayController::ReplayTime() const {
    const double now = engine::Time::unscaledTime();
    // Started at 100 with 3 seconds of finished pauses, this gives 7 at 110. During a pause the
    // running part is taken off too, so the value stands still.
    return now - playStart_ - pausedTotal_ - (paused ? now - pauseStart_ : 0.0);
}

void GhostMovementReplayController::Hide(const char* why) {
    running = false;
    engine::EventLog::Emit(events::GhostHidden, {{"why", why}, {"step", step}});
    gameObject().SetActive(false);
}

void GhostMovementReplayController::Play() {
    // Drops moves left from an earlier replay, whose completion would otherwise advance the new
    // one.
    engine::Tween::Cancel(&gameObject());
    GameState* gc = GameState::Current();
    if (gc) {
        // A level below 1 wraps to a huge index, which the size checks then refuse. With no match
        // here, path keeps what it held before.
        size_t i = size_t(gc->currentLevel - 1);
        if (gc->gameMode == gameModes::Time && i < gc->listMovementTime.size()) path = gc->listMovementTime[i];
        else if (gc->gameMode == gameModes::Score && i < gc->listMovementScore.size()) path = gc->listMovementScore[i];
    }
    if (!path || path->count() == 0) {
        Hide("no ghost");
        return;
    }
    step = 0;
    running = true;
    paused = false;
    playStart_ = engine::Time::unscaledTime();
    pausedTotal_ = 0;
    due_ = 0;
    FindWheels();
    // Play may begin far from where the car last stood; without this reset the wheels would roll
    // through that jump.
    hasLastPosition_ = false;
    PlayNext();
}

void GhostMovementReplayController::PlayNext() {
    if (paused) return;
    if (running && path && size_t(step) < path->count()) {
        const GhostMovementItem* s = (*path->list)[size_t(step)].get();
        ++step;
        // An empty entry is skipped; step has already moved on, so the recursion ends at the
        // list's end at the latest.
        if (!s) return PlayNext();
        // Each move ends when the recording reached that sample, so the frames a move
        // overruns by are taken off the next one and the ghost keeps the recorded pace.
        due_ += double(s->time);
        // If the sample is due at 2.0 and the replay clock shows 1.52, the move takes 0.48
        // seconds. A ghost that is already late gets 0, never a negative duration.
        const float duration = float(std::max(0.0, due_ - ReplayTime()));
        engine::GameObject* self = &gameObject();
        engine::EventLog::Emit(events::GhostMove, {{"step", step - 1}, {"x", s->position.x}, {"y", s->position.y},
                                                   {"rotation", s->rotation.z}, {"duration", duration},
                                                   {"fromX", self->transform.localPosition().x}});
        engine::Tween::MoveLocal(self, s->position, duration)
            .SetUnscaled()
            .SetEase(engine::Ease::Linear)
            .OnComplete([this, ref = engine::Ref<GhostMovementReplayController>(this)] {
                // Only the position tween continues the chain; the rotation runs beside it for the
                // same duration. The reference is tested first because the component may be gone
                // by then.
                if (ref) PlayNext();
            });
        engine::Tween::RotateLocal(self, s->rotation.z, duration).SetUnscaled().SetEase(engine::Ease::Linear);
        return;
    }
    Hide("path ended");
}

void GhostMovementReplayController::Update() {
    if (!running) return;
    GameState* gc = GameState::Current();
    bool gamePaused = gc && gc->isGamePaused();
    if (gamePaused && !paused) {
        paused = true;
        pauseStart_ = engine::Time::unscaledTime();
    } else if (!gamePaused && paused) {
        paused = false;
        pausedTotal_ += engine::Time::unscaledTime() - pauseStart_;
        // The paused move resumes with the tweens and moves on when it completes; start the
        // next one only when nothing is under way, so no sample is skipped or played twice.
        if (!engine::Tween::IsTweening(&gameObject())) PlayNext();
    }
}

void GhostMovementReplayController::FindWheels() {
    const char* names[] = {"WheelBack", "WheelFront"};
    for (int k = 0; k < 2; ++k) {
        wheels_[k] = nullptr;
        wheelRadius_[k] = 0;
        engine::GameObject* wheel = gameObject().FindDeep(names[k]);
        engine::GameObject* rim = wheel ? wheel->Find("Rim") : nullptr;
        auto* art = rim ? rim->GetComponent<engine::ShapeRenderer>() : nullptr;
        if (!art) continue;
        for (const auto& shape : art->shapes)
            if (shape.kind == engine::ShapeKind::Circle) wheelRadius_[k] = std::max(wheelRadius_[k], shape.radius);
        // A rim is kept only with a positive radius, the largest of its circles. LateUpdate
        // divides by that radius and skips wheels left null.
        if (wheelRadius_[k] > 0) wheels_[k] = rim;
    }
}

void GhostMovementReplayController::LateUpdate() {
    // The wheels roll with the ghost's travel along its own heading.
    const engine::Vec3 now = gameObject().transform.localPosition();
    if (hasLastPosition_) {
        const float heading = gameObject().transform.localRotation() / kRadiansToDegrees;
        // Projects the movement onto the heading, so sideways motion doesn't count and driving
        // backwards is negative. At a heading of 90 degrees, 2 units upwards give a forward travel
        // of 2.
        const float forward = (now.x - lastPosition_.x) * std::cos(heading) + (now.y - lastPosition_.y) * std::sin(heading);
        // Distance over radius is the angle in radians: 1 unit forward on a radius of 0.5 turns
        // the rim by -2 radians, about -114.6 degrees.
        for (int k = 0; k < 2; ++k)
            if (engine::GameObject* rim = wheels_[k].get()) rim->transform.Rotate(-forward / wheelRadius_[k] * kRadiansToDegrees);
    }
    lastPosition_ = now;
    hasLastPosition_ = true;
}

template <class V>
void GhostMovementReplayController::Describe(V& v) {
    v.Show("path", [&] { return path ? path->count() : 0; })
     .State("running", running)
     .State("paused", paused)
     .State("step", step)
     .State("due", due_);
}
ENGINE_FIELDS_OF(GhostMovementReplayController)
