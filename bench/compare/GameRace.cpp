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
        ++steps;
        if (motors) motors->push_back(ReadMotors(physics_.box2d()));
        if (bodies && motors && motors->size() % size_t(every) == 0) {
            BodyStates states;
            for (b2Body* b = physics_.box2d().GetBodyList(); b; b = b->GetNext()) {
                if (b->GetType() != b2_dynamicBody) continue;
                auto it = index.find(b);
                if (it == index.end()) continue;
                states.push_back({it->second, b->GetPosition(), b->GetAngle(), b->GetLinearVelocity(),
                                  b->GetAngularVelocity(), b->IsAwake()});
            }
            bodies->push_back(std::move(states));
        }
    }
    std::vector<MotorStep>* motors = nullptr;
    std::vector<BodyStates>* bodies = nullptr;
    std::map<const b2Body*, int> index;
    int every = 50;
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
    if (int(gc_->ownedCars.size()) >= kCar) gc_->ownedCars[kCar - 1] = 1;
    gc_->selectableLevels = level;
    gc_->currentLevel = level;
    gc_->InitiateGame(level);
    for (int i = 0; i < 60 * 30 && !gc_->isGameRunning(); ++i) {
        a.Step(kFrame);
        if (gc_->player)
            if (auto* in = gc_->player->GetComponent<CarInput>(); in && !in->autopilot) Autopilot::Attach(*in);
    }
}

GameRace::~GameRace() {
    host_.reset();
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
}

bool GameRace::running() {
    const auto& events = host_->app().events().captured();
    for (; seen_ < events.size(); ++seen_)
        if (events[seen_].value("event", "") == events::RunEnd) ended_ = true;
    return gc_ && !ended_;
}

void GameRace::Frame() { host_->app().Step(kFrame); }

void GameRace::RunToEnd() {
    for (double t = 0; running() && t < kRaceLimit; t += kFrame) Frame();
}

void GameRace::Record(std::vector<MotorStep>* motors, std::vector<BodyStates>* bodies, int every) {
    recorder_->motors = motors;
    recorder_->bodies = bodies;
    recorder_->every = every;
    recorder_->index.clear();
    int i = 0;
    for (b2Body* b = host_->physics()->box2d().GetBodyList(); b; b = b->GetNext()) recorder_->index[b] = i++;
}

long GameRace::physicsSteps() const { return recorder_->steps; }

}  // namespace compare
