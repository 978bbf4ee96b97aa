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

class Time {
public:
    static double time();
    static double unscaledTime();
    static double realtimeSinceStartup();
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static double fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);  // negative values are taken as 0
    static long frameCount();
    static void SetTargetFrameRate(int fps);
    static int targetFrameRate();
    static TimeState& State();
};

}  // namespace engine
