#include "ghost/GhostMovementRecordController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void GhostMovementRecordController::Record() {
    transf = &gameObject();
    pausedTime = 0;
    runTime = 0;
    time = 0;
    startTime = engine::Time::unscaledTime();
    list = std::make_shared<GhostMovementItems>();
    SavePositionRotation();
    running = true;
    paused = false;
}

void GhostMovementRecordController::SavePositionRotation() {
    engine::GameObject* t = transf.get();
    if (!t || !list) return;
    double now = engine::Time::unscaledTime();
    float d = float(now - startTime - pausedTime);
    engine::Vec3 rotation{0, 0, t->transform.localRotation()};
    list->push_back(std::make_shared<GhostMovementItem>(t->transform.localPosition(), rotation, d));
    runTime += d;
    pausedTime = 0;
    startTime = now;
}

void GhostMovementRecordController::Stop() {
    if (!running) return;
    SavePositionRotation();
    running = false;
}

void GhostMovementRecordController::ListFields(engine::Fields& f) const {
    f("samples", list ? list->size() : 0)("transf", transf)("running", running)("paused", paused)
     ("startTime", startTime)("startPausedTime", startPausedTime)("pausedTime", pausedTime)("runTime", runTime)
     ("time", time);
}
