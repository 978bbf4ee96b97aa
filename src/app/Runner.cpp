#include "app/Runner.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace app {

namespace {

int RunHeadless(const Options& o) {
    engine::Application application(std::make_unique<engine::ManualClock>());
    double dt = o.fixedDt.value_or(1.0 / 60.0);
    long frames = 0;
    while (!application.quitRequested()) {
        application.Step(dt);
        ++frames;
        if (o.frames && frames >= *o.frames) break;
        if (o.seconds && application.time().time + 1e-9 >= *o.seconds) break;
        if (!o.frames && !o.seconds && frames >= 60 * 60 * 30) break;  // a run without bounds stops after 30 min
    }
    std::printf("headless run: %ld frames, %.2f s of game time\n", frames, application.time().time);
    return application.exitCode();
}

}  // namespace

int Run(const Options& o) {
    if (o.headless) return RunHeadless(o);
    engine::Application application(std::make_unique<engine::RealClock>());
    while (!application.quitRequested()) {
        application.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        if (o.seconds && application.time().time >= *o.seconds) break;
    }
    return application.exitCode();
}

}  // namespace app
