/*
 * Runs a real race in a headless game host and can record it as a Track for a bare copy to replay.
 * The constructor takes the game from the menu into a running level with an autopilot at the
 * wheel; Frame and RunToEnd then advance it. Record numbers the bodies, and from then on the
 * Recorder module appends one StepRecord per physics step.
 */
#include "compare/GameRace.h"

#include <map>
#include <random>

#include "engine/audio/AudioModule.h"
#include "engine/core/EngineModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/GameController.h"
#include "state/GameEvents.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CarInput.h"

namespace compare {

// An engine module after the physics world: its FixedStep sees each step's motors.
class GameRace::Recorder : public engine::EngineModule {
public:
    explicit Recorder(engine::PhysicsWorld& physics) : physics_(physics) {}
    void FixedStep(float) override {
        // Counted with or without a track, so physicsSteps covers the whole life of the race, its
        // start-up included.
        ++steps;
        if (!track) return;
        b2World& world = physics_.box2d();
        StepRecord step;
        step.motors = ReadMotors(world);
        BodyStates poses;
        // The current step is not in the list yet, hence the + 1: with posesEvery at 50, poses are
        // taken with steps 50, 100 and so on.
        const bool posesDue = (track->steps.size() + 1) % size_t(track->posesEvery) == 0;
        std::vector<bool> seen(enabled.size());
        for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
            auto it = index.find(b);
            // A body made after Record has no number and no counterpart in the copy.
            if (it == index.end()) continue;
            const int i = it->second;
            seen[size_t(i)] = true;
            if (b->IsEnabled() != enabled[size_t(i)]) {
                enabled[size_t(i)] = b->IsEnabled();
                step.switches.push_back({i, b->IsEnabled()});
            }
            if (b->GetType() != b2_dynamicBody) continue;
            step.motions.push_back({i, b->GetLinearVelocity(), b->GetAngularVelocity(), b->IsAwake()});
            if (posesDue)
                poses.push_back({i, b->GetPosition(), b->GetAngle(), b->GetLinearVelocity(), b->GetAngularVelocity(), b->IsAwake()});
        }
        // A numbered body the walk did not meet has left the world. It is reported once; the
        // pointer is only a key here and is not followed.
        for (auto& [body, i] : index)
            if (!seen[size_t(i)] && !gone[size_t(i)]) {
                gone[size_t(i)] = true;
                step.switches.push_back({i, false, true});
            }
        track->steps.push_back(std::move(step));
        if (posesDue) track->poses.push_back(std::move(poses));
    }
    Track* track = nullptr;
    std::map<const b2Body*, int> index;
    std::vector<bool> enabled;  // by index, as last recorded
    std::vector<bool> gone;     // by index: destroyed (a later body may reuse its address)
    long steps = 0;

private:
    engine::PhysicsWorld& physics_;
};

GameRace::GameRace(int level, bool render) {
    engine::Log::SetLevel(engine::LogLevel::Error);
    std::random_device rd;
    data_ = std::filesystem::temp_directory_path() / ("ridgeline-compare-" + std::to_string(rd()));
    app::HostOptions h;
    h.headless = true;
    h.render = render;
    h.dataDir = data_;
    h.scratchData = true;  // removed with the race, as sim's are
    h.seed = 5;
    h.captureEvents = true;
    host_ = std::make_unique<app::GameHost>(h);
    auto& a = host_->app();
    if (auto* audio = host_->audio(); audio && audio->nullDevice()) audio->nullDevice()->SetMixing(false);
    recorder_ = &a.AddModule<Recorder>(*host_->physics());
    a.scenes().LoadScene("MainMenuMobile");
    a.Step(kFrame);
    gc_ = GameController::instance.get();
    gc_->currentCar = kCar;
    gc_->garageSelectedCar = kCar;
    // Cars are numbered from 1: car 3 is ownedCars[2].
    if (int(gc_->ownedCars.size()) >= kCar) gc_->ownedCars[kCar - 1] = 1;
    gc_->selectableLevels = level;
    gc_->currentLevel = level;
    gc_->InitiateGame(level);
    // Gives up after 1800 frames. The autopilot is attached as soon as the player's car has its
    // CarInput.
    for (int i = 0; i < 60 * 30 && !gc_->isGameRunning(); ++i) {
        a.Step(kFrame);
        if (gc_->player)
            if (auto* in = gc_->player->GetComponent<CarInput>(); in && !in->autopilot) Autopilot::Attach(*in);
    }
}

GameRace::~GameRace() {
    // The host goes first, before its data folder is removed. The error_code overload keeps a
    // failed removal from throwing out of the destructor.
    host_.reset();
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
}

bool GameRace::running() {
    const auto& events = host_->app().events().captured();
    // seen_ keeps its place between calls, so each captured event is looked at once.
    for (; seen_ < events.size(); ++seen_)
        if (events[seen_].value("event", "") == events::RunEnd) ended_ = true;
    return gc_ && !ended_;
}

void GameRace::Frame() { host_->app().Step(kFrame); }

void GameRace::RunToEnd() {
    // t counts game time, not real time, so kRaceLimit bounds the number of frames.
    for (double t = 0; running() && t < kRaceLimit; t += kFrame) Frame();
}

void GameRace::Record(Track* track) {
    recorder_->track = track;
    // Numbers bodies from 0 in list order, as WorldSnapshot::Take does. The two agree only if no
    // body is added or removed between the snapshot and this call.
    recorder_->index.clear();
    recorder_->enabled.clear();
    recorder_->gone.clear();
    int i = 0;
    for (b2Body* b = host_->physics()->box2d().GetBodyList(); b; b = b->GetNext()) {
        recorder_->index[b] = i++;
        recorder_->enabled.push_back(b->IsEnabled());
        recorder_->gone.push_back(false);
    }
}

long GameRace::physicsSteps() const { return recorder_->steps; }

}  // namespace compare
