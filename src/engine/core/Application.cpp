#include "engine/core/Application.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace detail {
constinit thread_local Application* tCurrentApplication = nullptr;
constinit thread_local TimeState* tCurrentTime = nullptr;

void NoApplication() {
    Log::Error("no application on this thread");
    std::abort();
}
}  // namespace detail

namespace {
constexpr double kStepEpsilon = 1e-7;  // a frame of exactly one step must not lose it to rounding
}  // namespace

Application::Application(std::unique_ptr<Clock> clock)
    : clock_(std::move(clock)), assets_(scenes_), routines_(time_) {
    previous_ = detail::tCurrentApplication;
    SetCurrent(this);
    lastClock_ = clock_->Now();
    manual_ = dynamic_cast<ManualClock*>(clock_.get());
}

Application::~Application() {
    Application* saved = detail::tCurrentApplication;
    SetCurrent(this);
    // Objects go first: their OnDisable/OnDestroy may still talk to the modules.
    scenes_.UnloadEverything();
    assets_.ClearCache();
    // Modules go last-added first: a later module may lean on an earlier one (the toast on
    // the renderer) until it is gone.
    // A module going away may still look others up: only those left are found.
    while (!modules_.empty()) {
        moduleLookups_.clear();
        hooksDirty_ = true;
        modules_.pop_back();
    }
    moduleLookups_.clear();
    SetCurrent((saved == this) ? previous_ : saved);
}

void Application::SetCurrent(Application* app) {
    detail::tCurrentApplication = app;
    detail::tCurrentTime = app ? &app->time_ : nullptr;
}

void Application::MakeCurrent() { SetCurrent(this); }

void Application::Step(double dt) {
    if (!manual_) {
        Log::Error("Application::Step needs the manual clock");
        return;
    }
    manual_->Advance(dt);
    Frame();
}

void Application::StepFrames(int frames, double dt) {
    for (int i = 0; i < frames && !quit_; ++i) Step(dt);
}

void Application::StepSeconds(double seconds, double dt) {
    int frames = int(seconds / dt + 0.5);
    StepFrames(frames, dt);
}

// One frame, in this order:
//  1. modules' BeginFrame (input is polled);
//  2. pending scene and template loads complete (Awake/OnEnable of new objects, scene-loaded
//     notifications); delayed destructions that are due are queued;
//  3. Start of behaviours that began running since the last frame;
//  4. physics steps: while the scaled-time accumulator holds a step (none at time scale 0, at
//     most maximumDeltaTime of steps): FixedUpdate of every behaviour, then the modules'
//     FixedStep (the world steps and delivers its trigger and collision callbacks);
//  5. Start of behaviours created during the steps, then Update;
//  6. routines resume;
//  7. modules' AfterRoutines (tweens advance);
//  8. LateUpdate;
//  9. modules' Render (unless rendering is off);
// 10. routines waiting for the end of the frame resume; modules' EndFrame.
// Destructions asked for during a phase happen at its end.
void Application::Frame() {
    MakeCurrent();
    double now = clock_->Now();
    double unscaled = std::max(0.0, now - lastClock_);
    lastClock_ = now;
    time_.frameCount++;
    time_.unscaledDeltaTime = float(unscaled);
    time_.unscaledTime += unscaled;
    time_.realtimeSinceStartup = now;
    float scaled = float(std::min<double>(unscaled, time_.maximumDeltaTime)) * time_.timeScale;
    time_.frameDeltaTime = scaled;
    time_.deltaTime = scaled;
    time_.time += scaled;

    ForEachModule(EngineModule::kBeginFrame, [](EngineModule& m) { m.RunBeginFrame(); });

    scenes_.Advance(time_.frameCount);
    assets_.Advance();
    if (!delayedDestroys_.empty()) DestroyDue();
    FlushDestroys();

    behaviours_.RunStarts();
    FlushDestroys();

    RunFixedSteps();

    behaviours_.RunStarts();
    behaviours_.Run(BehaviourRegistry::kUpdate);
    FlushDestroys();

    routines_.ResumeFrame();
    FlushDestroys();

    ForEachModule(EngineModule::kAfterRoutines, [](EngineModule& m) { m.RunAfterRoutines(); });
    FlushDestroys();

    behaviours_.Run(BehaviourRegistry::kLateUpdate);
    FlushDestroys();

    if (renderEnabled)
        ForEachModule(EngineModule::kRender, [](EngineModule& m) { m.RunRender(); });

    routines_.ResumeEndOfFrame();
    FlushDestroys();
    ForEachModule(EngineModule::kEndFrame, [](EngineModule& m) { m.RunEndFrame(); });
}

void Application::SetAudience(uint8_t observable) {
    observable &= presentation::kAll;
    if (observable == audience_) return;
    if (time_.frameCount > 0) {
        Log::Error("the audience of an application is fixed once it has run a frame");
        return;
    }
    audience_ = observable;
    behaviours_.SetAudience(observable);
    hooksDirty_ = true;
}

void Application::DestroyDue() {
    for (auto& d : delayedDestroys_)
        if (d.object && time_.time + 1e-6 >= d.at) Destroy(d.object.get());
    delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                          [&](auto& d) { return !d.object || d.object->destroyPending(); }),
                           delayedDestroys_.end());
}

void Application::RebuildHooks() {
    for (auto& m : modules_) m->listedResting_ = m->resting_;
    hookMoves_ = 0;
    for (int h = 0; h < EngineModule::kHooks; ++h) {
        hooked_[h].clear();
        for (auto& m : modules_)
            if (!m->idleIn(EngineModule::Hook(h)) && !presentation::Unobserved(m->Presents(), audience_))
                hooked_[h].push_back(m.get());
    }
    hooksDirty_ = false;
}

void Application::RunFixedSteps() {
    const float step = time_.fixedDeltaTime;
    if (step <= 0) return;
    fixedAccumulator_ += time_.frameDeltaTime;
    // The clamp of the frame time already bounds the steps of one frame.
    while (fixedAccumulator_ + kStepEpsilon >= step) {
        fixedAccumulator_ -= step;
        time_.inFixedStep = true;
        time_.deltaTime = step;
        time_.fixedTime += step;
        behaviours_.Run(BehaviourRegistry::kFixedUpdate);
        ForEachModule(EngineModule::kFixedStep, [step](EngineModule& m) { m.RunFixedStep(step); });
        time_.inFixedStep = false;
        time_.deltaTime = time_.frameDeltaTime;
        FlushDestroys();
    }
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
}

void Application::Quit(int code) {
    quit_ = true;
    exitCode_ = code;
}

void Application::Destroy(GameObject* object, float delay) {
    if (!object || object->destroyPending()) return;
    if (delay > 0) {
        delayedDestroys_.push_back({Ref<GameObject>(object), time_.time + delay});
        return;
    }
    object->MarkDestroyPending();
    destroyQueue_.emplace_back(object);
}

void Application::DestroyImmediate(GameObject* object) {
    if (object) DeleteObject(object);
}

void Application::FlushQueue() {
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : queue)
            if (GameObject* o = r.get()) DeleteObject(o);
    }
}

void Application::DeleteObject(GameObject* object) {
    object->RunDestroyCallbacks();
    std::unique_ptr<GameObject> owned;
    if (GameObject* p = object->parent()) owned = p->DetachChild(object);
    else if (Scene* s = object->scene()) owned = s->Remove(object);
    if (!owned) Log::Warning("cannot destroy ", object->name, ": it is a template or not in a scene");
    // owned goes out of scope: the object and its children are deleted.
}

Random& Random::Current() { return Application::Get().random(); }

void Destroy(GameObject* object, float delay) { Application::Get().Destroy(object, delay); }

GameObject* Instantiate(const GameObject& tmpl, Vec3 position, float rotation) {
    return Application::Get().assets().Instantiate(tmpl, position, rotation);
}

}  // namespace engine
