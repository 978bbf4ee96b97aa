// A whole race of the longest level in the game (six cars, every behaviour, the autopilot on
// the player's car, sound muted as in a simulation, no renderer) against bare Box2D stepping a
// copy of the same world from the same "GO", with the game's steps replayed one by one: the wheel
// motors the game set, the bodies it took out (collected coins) and the velocities its
// dynamic bodies ended each step with (what the game's own forces, nitro among them, came to).
// So that rounding does not carry the copy off the game's course, its bodies are put where the
// game's were once a simulated second. Both report simulated seconds per second of processor
// time on one core. Box2D's own timer (b2Profile::step, read after every substep on both sides)
// says how much of each side's time its step took, so the rest of the game's is its own code.
#include "compare/Comparison.h"
#include "compare/GameRace.h"

#include "engine/physics/PhysicsWorld.h"

namespace compare {

namespace {
constexpr int kFollowEvery = 50;    // steps: one simulated second

struct Work {
    long contacts = 0, touching = 0, awake = 0;
    void Sample(b2World& w) {
        for (b2Contact* c = w.GetContactList(); c; c = c->GetNext()) {
            ++contacts;
            touching += c->IsTouching();
        }
        for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) awake += b->IsAwake() && b->GetType() == b2_dynamicBody;
    }
};
}  // namespace

Figure CompareRace(const Options& o) {
    Figure f;
    f.name = "race";
    f.what = "a whole Level" + std::to_string(o.level) + " race, six cars, \"GO\" to the end: the game against bare Box2D replaying its steps";
    f.unit = "simulated s per CPU s";
    f.higherIsBetter = true;

    // The race is the same every time (one seed): the first one, untimed, gives the track.
    Track track;
    track.posesEvery = kFollowEvery;
    float step = 0.02f;
    {
        GameRace warm(o.level, false);
        step = warm.host().app().time().fixedDeltaTime;
        warm.Record(&track);
        warm.RunToEnd();
    }
    const double simulated = double(track.steps.size()) * step;
    Work gameWork, bareWork;
    bool same = true;
    // Per round: the race's milliseconds of processor and of wall-clock time, and Box2D's step by its
    // own timer (wall-clock: its share is taken of the wall-clock time, so time slices lost to other
    // work fall on both).
    std::vector<double> gameCpuMs, gameWallMs, gameBox2dMs, bareCpuMs, bareWallMs, bareBox2dMs;

    auto game = [&] {
        GameRace race(o.level, false);
        b2World& w = race.host().physics()->box2d();
        Work work;
        long frames = 0, first = race.physicsSteps();
        const double box2d = race.host().physics()->box2dMilliseconds();
        const auto wall = std::chrono::steady_clock::now();
        double cpu = CpuSeconds([&] {
            for (double t = 0; race.running() && t < GameRace::kRaceLimit; t += GameRace::kFrame) {
                race.Frame();
                if (++frames % 30 == 0) work.Sample(w);  // 30 frames of 1/30 s: 50 steps
            }
        });
        gameCpuMs.push_back(cpu * 1e3);
        gameWallMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count());
        gameBox2dMs.push_back(race.host().physics()->box2dMilliseconds() - box2d);
        long steps = race.physicsSteps() - first;
        same = same && size_t(steps) == track.steps.size();
        gameWork = work;
        return double(steps) * step / cpu;
    };
    auto bare = [&] {
        GameRace race(o.level, false);  // only for the world at "GO"; not timed
        BareWorld world(*race.host().physics());
        Work work;
        const auto wall = std::chrono::steady_clock::now();
        double cpu = CpuSeconds([&] {
            for (size_t k = 0; k < track.steps.size(); ++k) {
                world.Step(step, track.steps[k]);
                if ((k + 1) % kFollowEvery == 0) {
                    work.Sample(world.world());
                    const size_t at = (k + 1) / kFollowEvery - 1;
                    if (at < track.poses.size()) world.Follow(track.poses[at]);
                }
            }
        });
        bareWork = work;
        bareCpuMs.push_back(cpu * 1e3);
        bareWallMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count());
        bareBox2dMs.push_back(world.box2dMilliseconds());
        return simulated / cpu;
    };
    Interleave(f, o.raceRounds > 0 ? o.raceRounds : o.rounds, game, bare);
    std::vector<double> stepRatios, ownShares;
    for (size_t i = 0; i < gameBox2dMs.size() && i < bareBox2dMs.size(); ++i) {
        if (bareBox2dMs[i] > 0) stepRatios.push_back(gameBox2dMs[i] / bareBox2dMs[i]);
        if (gameWallMs[i] > 0) ownShares.push_back((gameWallMs[i] - gameBox2dMs[i]) / gameWallMs[i]);
    }
    f.notes = {{"physicsSteps", track.steps.size()},
               {"simulatedSeconds", simulated},
               {"everyRaceTheSame", same},
               {"contactsSampledGame", gameWork.contacts},
               {"contactsSampledBare", bareWork.contacts},
               {"touchingSampledGame", gameWork.touching},
               {"touchingSampledBare", bareWork.touching},
               {"awakeBodiesSampledGame", gameWork.awake},
               {"awakeBodiesSampledBare", bareWork.awake},
               {"cpuMsPerRaceGame", Median(gameCpuMs)},
               {"cpuMsPerRaceBare", Median(bareCpuMs)},
               {"wallMsPerRaceGame", Median(gameWallMs)},
               {"wallMsPerRaceBare", Median(bareWallMs)},
               {"box2dStepMsGame", Median(gameBox2dMs)},
               {"box2dStepMsBare", Median(bareBox2dMs)},
               {"box2dStepGameOverBare", Median(stepRatios)},
               {"ownShareOfGame", Median(ownShares)}};
    return f;
}

}  // namespace compare
