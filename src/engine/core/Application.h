// The engine instance: time, scenes, templates, routines, behaviours and the modules, and the
// frame loop that runs them in a fixed order (see Frame()). One application is current per
// thread; behaviours reach its services through it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/EngineModule.h"
#include "engine/core/EventLog.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace engine {

class Application;
class GameObject;

namespace detail {
// The application of this thread, read in place (constinit: no call to reach it from any file).
extern constinit thread_local Application* tCurrentApplication;
[[noreturn]] void NoApplication();  // logs and aborts
}  // namespace detail

class Application {
public:
    explicit Application(std::unique_ptr<Clock> clock = std::make_unique<ManualClock>());
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application of this thread (the last one created on it and not yet destroyed).
    static Application* Current() { return detail::tCurrentApplication; }
    static Application& Get() {  // Current(), which must exist
        Application* app = detail::tCurrentApplication;
        if (!app) [[unlikely]]
            detail::NoApplication();
        return *app;
    }
    void MakeCurrent();

    TimeState& time() { return time_; }
    SceneManager& scenes() { return scenes_; }
    Assets& assets() { return assets_; }
    RoutineScheduler& routines() { return routines_; }
    BehaviourRegistry& behaviours() { return behaviours_; }
    Clock& clock() { return *clock_; }
    EventLog& events() { return events_; }
    Random& random() { return random_; }

    template <class T, class... A>
    T& AddModule(A&&... args) {
        auto m = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *m;
        static_cast<EngineModule&>(ref).hookMoves_ = &hookMoves_;
        modules_.push_back(std::move(m));
        moduleLookups_.clear();
        hooksDirty_ = true;
        for (size_t i = 0; i + 1 < modules_.size(); ++i) modules_[i]->ModuleAdded(ref);
        return ref;
    }
    // The first module that is a T; the answer (also "none") is kept until modules change.
    template <class T>
    T* GetModule() const {
        static const char key = 0;  // one per T
        for (const ModuleLookup& l : moduleLookups_)
            if (l.key == &key) return static_cast<T*>(l.module);
        T* found = nullptr;
        for (auto& m : modules_)
            if ((found = dynamic_cast<T*>(m.get()))) break;
        moduleLookups_.push_back({&key, found});
        return found;
    }

    // Runs one frame with the time the clock has moved since the last one.
    void Frame();
    // Manual clock only: advances the clock by dt and runs one frame.
    void Step(double dt);
    void StepFrames(int frames, double dt);
    void StepSeconds(double seconds, double dt);

    // Rendering can be turned off for pure simulations; the Render hooks are then skipped.
    bool renderEnabled = true;

    // What of the presentation can ever be observed in this application, for its lifetime:
    // presentation::kSight when it may draw, kSound when it may be heard (by default both). A
    // host that can never draw (no renderer at all) or never be heard says so before its first
    // frame, and behaviours and modules that present only what nobody can observe are left out
    // of the frame (Behaviour::Presents, EngineModule::Presents). What they would have kept up
    // to date is never shown, so it is never caught up: after the first frame the audience is
    // fixed (a later call is refused with an error).
    void SetAudience(uint8_t observable);
    uint8_t audience() const { return audience_; }

    void Quit(int exitCode = 0);
    bool quitRequested() const { return quit_; }
    int exitCode() const { return exitCode_; }

    // Deferred destruction (after the current phase); a delay in seconds of game time.
    void Destroy(GameObject* object, float delay = 0);
    void DestroyImmediate(GameObject* object);
    void FlushDestroys() {
        if (!destroyQueue_.empty()) FlushQueue();
    }

    // Adds game-specific entries to state dumps (scripted play); may be empty.
    std::function<void(nlohmann::json&)> dumpExtra;

    // Engine's splash screen state (shown before the game's own start scene).
    bool splashScreenShowing = false;

private:
    struct DelayedDestroy {
        Ref<GameObject> object;
        double at;
    };
    static void SetCurrent(Application* app);  // and the time Time reads
    void FlushQueue();
    void DestroyDue();  // queues the delayed destructions that are due
    void RunFixedSteps();
    void DeleteObject(GameObject* object);
    // Calls run(module) on every module with code for the hook, in the order they were added. A
    // module that turns out to have none for it, or rests in it, is left out of the hook's list
    // from the next call on; the lists are made again when a module is added, or rests or wakes
    // (unless it is back as listed by then).
    template <class F>
    void ForEachModule(EngineModule::Hook hook, F&& run) {
        if (hooksDirty_ || hookMoves_) RebuildHooks();
        const std::vector<EngineModule*>& list = hooked_[hook];
        bool marked = false;
        for (size_t i = 0, n = list.size(); i < n; ++i) {
            EngineModule& m = *list[i];
            run(m);
            marked |= m.idleIn(hook);
        }
        if (marked) hooksDirty_ = true;
    }
    void RebuildHooks();

    std::unique_ptr<Clock> clock_;
    ManualClock* manual_ = nullptr;  // clock_, when it is the manual clock (it is never replaced)
    TimeState time_;
    EventLog events_;
    Random random_;
    SceneManager scenes_;
    Assets assets_;
    BehaviourRegistry behaviours_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    struct ModuleLookup {
        const void* key;
        void* module;
    };
    mutable std::vector<ModuleLookup> moduleLookups_;
    std::vector<EngineModule*> hooked_[EngineModule::kHooks];  // modules_ less those idle in the hook
    bool hooksDirty_ = true;
    int hookMoves_ = 0;  // modules whose rests differ from the lists (EngineModule::SetResting)
    uint8_t audience_ = presentation::kAll;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    double lastClock_ = 0;
    double fixedAccumulator_ = 0;
    bool quit_ = false;
    int exitCode_ = 0;
    Application* previous_ = nullptr;
};

// Shorthands for game code.
void Destroy(GameObject* object, float delay = 0);
GameObject* Instantiate(const GameObject& tmpl, Vec3 position, float rotation = 0);

}  // namespace engine
