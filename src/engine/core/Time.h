// Game time of the running application. TimeState holds it; Time reads it from the current
// application, the way behaviours expect to ask for "the time".
#pragma once

namespace engine {

struct TimeState {
    double time = 0;               // game time: follows the time scale (seconds)
    double unscaledTime = 0;       // real time of the frame start, minus nothing (seconds)
    double realtimeSinceStartup = 0;
    float deltaTime = 0;           // scaled frame time (fixedDeltaTime inside a physics step)
    float unscaledDeltaTime = 0;
    float frameDeltaTime = 0;      // the scaled frame time outside of physics steps
    float fixedDeltaTime = 0.02f;  // the physics step length
    double fixedTime = 0;          // game time of the physics step being run
    float timeScale = 1;
    float maximumDeltaTime = 1.f / 3.f;  // at most this much physics per frame
    long frameCount = 0;
    bool inFixedStep = false;
    int targetFrameRate = -1;      // requested logic frame rate; -1: the platform default
};

namespace detail {
// The time of this thread's current application (kept with it by the application), read in
// place: behaviours ask for it many times a frame.
extern constinit thread_local TimeState* tCurrentTime;
[[noreturn]] void NoApplication();  // logs and aborts
}  // namespace detail

class Time {
public:
    static double time() { return State().time; }
    static double unscaledTime() { return State().unscaledTime; }
    static double realtimeSinceStartup() { return State().realtimeSinceStartup; }
    static float deltaTime() { return State().deltaTime; }
    static float unscaledDeltaTime() { return State().unscaledDeltaTime; }
    static float fixedDeltaTime() { return State().fixedDeltaTime; }
    static double fixedTime() { return State().fixedTime; }
    static float timeScale() { return State().timeScale; }
    static void SetTimeScale(float scale) { State().timeScale = scale > 0 ? scale : 0; }  // negative: 0
    static long frameCount() { return State().frameCount; }
    static void SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }
    static int targetFrameRate() { return State().targetFrameRate; }
    // The current application's time, which must exist.
    static TimeState& State() {
        TimeState* t = detail::tCurrentTime;
        if (!t) [[unlikely]]
            detail::NoApplication();
        return *t;
    }
};

}  // namespace engine
