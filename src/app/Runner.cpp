#include "app/Runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/FrameInterpolator.h"
#include "app/GameHost.h"
#include "app/GhostCommand.h"
#include "app/LevelDrive.h"
#include "app/ScriptRunner.h"
#include "app/Simulator.h"
#include "content/ContentLibrary.h"
#include "game/GameSetup.h"
#include "engine/core/Log.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderModule.h"
#include "state/GameIdentity.h"

namespace app {

namespace {

HostOptions HostFor(const Options& o) {
    HostOptions h;
    h.headless = o.headless;
    h.width = o.width;
    h.height = o.height;
    h.fullscreen = o.fullscreen;
    // A window uses the player's settings file; headless runs (tests, tools) only the one named.
    if (!o.settings.empty()) h.settingsFile = o.settings;
    else if (!o.headless) h.settingsFile = engine::Settings::DefaultFile(game::kFolderName);
    h.windowFromSettings = !o.headless && !o.sizeGiven;
    if (!o.dataDir.empty()) h.dataDir = o.dataDir;
    if (!o.publisher.empty()) h.publisherFile = o.publisher;
    h.seed = o.seed;
    h.eventLog = o.events;
    h.autoplay = o.autoplay;
    if (!o.drive && !o.demo) {
        h.startLevel = o.level.value_or(0);
        h.startCar = o.car.value_or(0);
    }
    return h;
}

// A run's files: a screenshot or an event log that could not be written in full fails the run.
int OutputsWritten(GameHost& host, const Options& o, int code) {
    if (host.render() && host.render()->failedScreenshots() > 0) {
        std::fprintf(stderr, "ridgeline: the screenshot %s could not be written\n", o.screenshot.c_str());
        code = code ? code : 1;
    }
    if (host.app().events().writeFailed()) {
        std::fprintf(stderr, "ridgeline: the event log %s could not be written in full\n", o.events.c_str());
        code = code ? code : 1;
    }
    return code;
}

int CheckContent() {
    // The game's behaviour types must be known: content attaches them by name.
    {
        engine::Application registration;
        game::RegisterGame(registration);
    }
    auto errors = content::ContentLibrary().ValidateAll(true);
    for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!errors.empty()) {
        std::fprintf(stderr, "ridgeline: %zu content error(s)\n", errors.size());
        return 1;
    }
    std::printf("content: all files are valid\n");
    return 0;
}

// Frames of a headless run until the bounds of the command line (or the game quits).
void RunFrames(GameHost& host, const Options& o, double dt) {
    auto& a = host.app();
    long frames = 0;
    bool shot = false;
    while (!a.quitRequested()) {
        if (!shot && o.screenshotAt && a.time().time + 1e-9 >= *o.screenshotAt) {
            host.Screenshot(o.screenshot);
            shot = true;
        }
        a.Step(dt);
        ++frames;
        if (o.frames && frames >= *o.frames) break;
        if (o.seconds && a.time().time + 1e-9 >= *o.seconds) break;
        if (!o.frames && !o.seconds && a.time().time >= 1800) break;  // a run without bounds
    }
    if (!o.screenshot.empty() && !shot) {
        host.Screenshot(o.screenshot);
        a.Step(dt);
    }
}

int RunWindowed(GameHost& host, const Options& o) {
    auto& a = host.app();
    using Clock = std::chrono::steady_clock;
    FrameInterpolator smooth(a);
    // Logic frames run at the rate the game asks for (30 per second) and draw nothing; the
    // window draws at the display's rate (vsync), blending between the last two logic frames.
    a.renderEnabled = false;
    auto nextLogic = Clock::now();
    bool shot = false;
    while (!a.quitRequested()) {
        int fps = a.time().targetFrameRate > 0 ? a.time().targetFrameRate : 60;
        auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        auto now = Clock::now();
        if (nextLogic < now - period * 4) nextLogic = now;  // fell far behind (a stall): do not race to catch up
        int ran = 0;
        while (now >= nextLogic && ran < 4 && !a.quitRequested()) {
            a.Frame();
            smooth.Capture();
            nextLogic += period;
            ++ran;
        }
        bool last = o.seconds && a.time().time >= *o.seconds;
        float alpha = 1.f - float(std::chrono::duration<double>(nextLogic - Clock::now()).count() * fps);
        if (host.render()) smooth.Render(alpha);  // presents: vsync paces this loop
        if (!shot && !o.screenshot.empty() && ((o.screenshotAt && a.time().time >= *o.screenshotAt) || last)) {
            if (!host.render()->Screenshot(o.screenshot)) {
                std::fprintf(stderr, "ridgeline: the screenshot %s could not be written\n", o.screenshot.c_str());
                return 1;
            }
            shot = true;
        }
        if (last) break;
        // Without vsync (or a display that does not pace), do not spin faster than ~250 Hz.
        std::this_thread::sleep_for(std::chrono::milliseconds(ran == 0 ? 2 : 0));
    }
    return OutputsWritten(host, o, a.exitCode());
}

// The headless demo: one whole race with the autopilot driving, told as it ended.
int RunDemo(const Options& o) {
    SimOptions s;
    s.level = o.level.value_or(1);
    s.car = o.car.value_or(1);
    unsigned seed = o.seed.value_or(1);
    std::printf("Demo race: level %d, car %d driven by the autopilot against five bots...\n", s.level, s.car);
    RaceResult r = SimulateRace(s, seed);
    if (r.failed) {
        std::fprintf(stderr, "ridgeline: the demo race could not run: %s\n", r.error.c_str());
        return 1;
    }
    static const char* kPlace[] = {"", "1st", "2nd", "3rd", "4th", "5th", "6th"};
    if (r.place > 0)
        std::printf("Finished %s of 6 in %.1f s%s; $%d from coins, %d flip%s; %d bot%s finished, %d fell out.\n",
                    kPlace[std::min(r.place, 6)], r.finishTime, r.win ? " - a win" : "", r.coins, r.flips,
                    r.flips == 1 ? "" : "s", r.botsFinished, r.botsFinished == 1 ? "" : "s", r.botsDied);
    else if (r.death)
        std::printf("The car fell into a pit; $%d from coins.\n", r.coins);
    else
        std::printf("The race ran out of time.\n");
    return 0;
}

}  // namespace

int Run(const Options& o) {
    if (o.sim) return RunSimulator(o.simArgs);
    if (o.ghost) return RunGhostCommand(o.ghostArgs);
    if (o.checkContent) return CheckContent();

    Script script;
    if (!o.script.empty()) {
        std::string error;
        if (!LoadScript(o.script, script, error)) {
            std::fprintf(stderr, "ridgeline: %s\n", error.c_str());
            return 2;
        }
    }

    if (o.demo) return RunDemo(o);
    GameHost host(HostFor(o));
    if (o.drive) return RunLevelDrive(host, o);
    if (!host.Boot()) {
        std::fprintf(stderr, "ridgeline: the game could not start (see the log above)\n");
        return 1;
    }
    if (!o.script.empty()) {
        ScriptRunner runner(host, script);
        if (!runner.Run()) {
            std::fprintf(stderr, "ridgeline: %s\n", runner.error().c_str());
            return 1;
        }
        return OutputsWritten(host, o, host.app().exitCode());
    }
    if (o.headless) {
        RunFrames(host, o, o.fixedDt.value_or(1.0 / 60.0));
        std::printf("headless run: %ld frames, %.2f s of game time\n", host.app().time().frameCount, host.app().time().time);
        return OutputsWritten(host, o, host.app().exitCode());
    }
    return RunWindowed(host, o);
}

}  // namespace app
