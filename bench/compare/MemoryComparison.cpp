// The memory a race costs: a worker process boots the game and runs the whole race (as one
// `sim` race does), against a process that builds the bare copy of the same world at "GO" and
// replays the race's steps. Each side's figure is the growth of its peak resident set from the
// moment it starts the work (free heap is handed back to the system and the peak is reset
// there), so what the two processes inherited does not count.
#include "compare/Comparison.h"
#include "compare/GameRace.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "engine/physics/PhysicsWorld.h"

namespace compare {

namespace {

long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0) return std::stol(line.substr(n + 1));
    return -1;
}

// Runs work in a child process; returns its peak resident growth in MiB (negative on failure).
double PeakGrowthInChild(const std::function<void()>& work) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        malloc_trim(0);  // what the parent freed must not serve the work for nothing
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
        long base = StatusKb("VmRSS:");
        work();
        long peak = StatusKb("VmHWM:");
        double mib = base >= 0 && peak >= 0 ? double(peak - base) / 1024.0 : -1;
        if (write(fds[1], &mib, sizeof mib) != sizeof mib) _exit(2);
        _exit(0);
    }
    close(fds[1]);
    double mib = -1;
    if (pid < 0 || read(fds[0], &mib, sizeof mib) != sizeof mib) mib = -1;
    close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    return mib;
}

}  // namespace

Figure CompareRaceMemory(const Options& o) {
    Figure f;
    f.name = "memory";
    f.what = "peak memory of a whole Level" + std::to_string(o.level) + " race: the game booted and racing against the bare Box2D copy of its world replaying its steps";
    f.unit = "MiB";
    Track track;
    WorldSnapshot snapshot;
    float step = 0.02f;
    {
        GameRace race(o.level, false);
        step = race.host().app().time().fixedDeltaTime;
        snapshot = WorldSnapshot::Take(*race.host().physics());
        race.Record(&track);
        race.RunToEnd();
    }
    auto game = [&] {
        return PeakGrowthInChild([&] {
            GameRace(o.level, false).RunToEnd();
        });
    };
    auto bare = [&] {
        return PeakGrowthInChild([&] {
            BareWorld world(snapshot);
            for (const StepRecord& s : track.steps) world.Step(step, s);
        });
    };
    Interleave(f, std::max(1, o.rounds / 2), game, bare);
    f.notes = {{"physicsSteps", track.steps.size()}};
    return f;
}

}  // namespace compare
