/*
 * Answers questions about game time from the TimeState of the application that Application::Get()
 * returns, looked up afresh on each call, so no time is stored here.
 */
#include "engine/core/Time.h"

#include "engine/core/Application.h"

namespace engine {

TimeState& Time::State() { return Application::Get().time(); }
double Time::time() { return State().time; }
double Time::unscaledTime() { return State().unscaledTime; }
double Time::realtimeSinceStartup() { return State().realtimeSinceStartup; }
float Time::deltaTime() { return State().deltaTime; }
float Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return State().fixedDeltaTime; }
double Time::fixedTime() { return State().fixedTime; }
float Time::timeScale() { return State().timeScale; }
// A scale of -0.5 becomes 0, and so does NaN, because it fails the comparison.
void Time::SetTimeScale(float scale) { State().timeScale = scale > 0 ? scale : 0; }
long Time::frameCount() { return State().frameCount; }
void Time::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }
int Time::targetFrameRate() { return State().targetFrameRate; }

}  // namespace engine
