/*
 * Connects a behaviour to the current application's registry, which runs its phases, and to the
 * scheduler, which runs its routines. EngineStart and EngineStop bracket the time it is
 * registered. Stopping, resting and waking reach neither when no application is current, whereas
 * StartRoutine on a running behaviour needs one.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

RoutineId Behaviour::StartRoutine(Routine routine) {
    if (!isActiveAndEnabled()) {
        Log::Warning("routine not started: ", gameObject().name, "/", TypeName(), " is not running");
        return 0;
    }
    return Application::Get().routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) {
    if (auto* app = Application::Current()) app->routines().Stop(id);
}

void Behaviour::StopAllRoutines() {
    if (auto* app = Application::Current()) app->routines().StopAll(this);
}

void Behaviour::Rest() {
    // The flag is set even while the behaviour still waits to join the list: RebuildPhases reads
    // it at the merge, so it joins already resting.
    idle_ |= kRestUpdate;
    if (listed_)
        if (auto* app = Application::Current()) app->behaviours().Rested(this, BehaviourRegistry::kUpdate);
}

void Behaviour::Wake() {
    idle_ &= uint8_t(~kRestUpdate);
    if (listed_)
        if (auto* app = Application::Current()) app->behaviours().Woken(this, BehaviourRegistry::kUpdate);
}

void Behaviour::EngineStart() {
    if (auto* app = Application::Current()) app->behaviours().Add(this);
}

void Behaviour::EngineStop() {
    auto* app = Application::Current();
    if (!app) return;
    app->behaviours().Remove(this);
    // Routines end with their object: when it is deactivated or destroyed (not when only the
    // behaviour is disabled).
    if (!gameObject().activeInHierarchy() || gameObject().destroyPending()) app->routines().StopAll(this);
}

}  // namespace engine
