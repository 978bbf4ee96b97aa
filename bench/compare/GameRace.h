// A game race as the simulator runs it: a headless game booted into a scratch folder, the
// level's race started with the player's car (one that can win it) on the autopilot and five
// bots, run to "GO". The race is over at the run's end (finish, death or the clock).
#pragma once

#include <filesystem>
#include <memory>

#include "app/GameHost.h"
#include "compare/BareWorld.h"

class GameController;

namespace compare {

class GameRace {
public:
    static constexpr double kFrame = 1.0 / 30;  // the logic frame rate the game asks for

    // render: with the software renderer (frames are drawn only when asked for).
    static constexpr int kCar = 9;

    GameRace(int level, bool render);
    ~GameRace();
    GameRace(const GameRace&) = delete;
    GameRace& operator=(const GameRace&) = delete;

    app::GameHost& host() { return *host_; }
    bool running();  // the run has not ended
    static constexpr double kRaceLimit = 240;  // game seconds after "GO" at most

    // One logic frame.
    void Frame();
    // Frames until the run ends (or the limit).
    void RunToEnd();
    // Records every physics step from now on into the track (bodies by their place in the body
    // list now). Untimed work: only the race that lays down the track records.
    void Record(Track* track);
    long physicsSteps() const;

private:
    std::filesystem::path data_;
    std::unique_ptr<app::GameHost> host_;
    GameController* gc_ = nullptr;
    size_t seen_ = 0;
    bool ended_ = false;
    class Recorder;
    Recorder* recorder_ = nullptr;
};

}  // namespace compare
