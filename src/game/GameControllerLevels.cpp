/*
 * Takes a run from the start request to its saved result. InitiateGame resets the run state and
 * shows the loading overlay. When the level's scene arrives, LevelWasLoaded starts one LoadCar
 * coroutine per car; they share waitCount, player and playerGhost, and the last one to finish sets
 * isLoaded. LevelPass or GameOver ends the run through ShowResultsWait and ShowResults, which pays
 * the prize, moves the level on and saves. LoadFailed is the other way out: it drops the run and
 * returns to the title screen.
 */
#include "game/GameController.h"

#include "camera/CameraController.h"
#include "content/ContentLibrary.h"
#include "engine/core/Application.h"
#include "engine/core/EventLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/OsServices.h"
#include "game/FlowServices.h"
#include "ghost/GhostMovementRecordController.h"
#include "ghost/GhostMovementReplayController.h"
#include "publisher/Kesh_Controller.h"
#include "state/GameEvents.h"
#include "state/GameRules.h"
#include "state/Money.h"
#include "state/ScreenNames.h"
#include "ui/GameScreen.h"
#include "vehicle/CarController.h"
#include "vehicle/CarInput.h"

namespace {

using engine::Log;

const char* ModeName(gameModes m) {
    switch (m) {
        case gameModes::Race: return "Race";
        case gameModes::Time: return "Time";
        case gameModes::Score: return "Score";
    }
    return "?";
}

const char* CarTypeName(carTypes t) {
    switch (t) {
        case carTypes::Player: return "Player";
        case carTypes::Ghost: return "Ghost";
        case carTypes::Bot: return "Bot";
    }
    return "?";
}

// The component of a car (on its root or below) that takes the level flow's slot, if any.
template <class T>
T* FindInCar(const engine::GameObject& car) {
    for (auto* c : car.GetComponentsInChildren<engine::Component>())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- level start and end

void GameController::InitiateGame(int val) {
    if (val < 1) return;
    // A level past the last one has no scene: the overlay would wait for it for ever.
    if (val > totalLevels) {
        Log::Debug("level ", val, " does not exist; level ", totalLevels, " is the last");
        return;
    }
    // A mode other than Race needs a completed level. The test reads currentLevel before val
    // replaces it; the button commands pass currentLevel itself, so for them both are the same
    // level.
    if (gameMode != gameModes::Race && !isLevelCompleted(currentLevel)) gameMode = gameModes::Race;
    if (auto* s = Sound()) s->SoundOn();
    ResetLevel();
    InitiateEveryTime();
    currentLevel = val;
    // LoadCar records a failure only while this is empty, so an old entry would hide the file that
    // fails in this load.
    loadFailure.clear();
    engine::EventLog::Emit(events::RunStart, {{"level", currentLevel}, {"mode", ModeName(gameMode)}, {"car", currentCar}});
    if (loadingScreen) {
        // A start while the overlay is still busy begins its load again from the beginning.
        if (loadingScreen->activeSelf()) loadingScreen->SetActive(false);
        loadingScreen->SetActive(true);
    }
}

// Used both before a start and at the end of a run. With pauseOn cleared, a later UnpauseGame
// returns early and cannot bring back an outdated timeScale.
void GameController::ResetLevel() {
    engine::Time::SetTimeScale(1);
    pauseOn = false;
    gameRunning = false;
    if (gameScreen) gameScreen->PauseTimer();
}

void GameController::LevelWasLoaded(engine::Scene& level, engine::LoadSceneMode) {
    if (level.name() != rules::LevelScene(currentLevel)) return;
    // The race clock counts down on levels that come with a time limit.
    if (gameScreen) gameScreen->levelDuration = content::ContentLibrary().TimeLimit(currentLevel);
    ShowScreen(screen::Game, true);
    player = nullptr;
    playerGhost = nullptr;
    bool race = gameMode == gameModes::Race;
    // Cars still to come: with 3 bots a race waits for 4, the other modes for the player and the
    // ghost. It must be set before the first routine starts, because each placed car takes one
    // off.
    waitCount = race ? totalBots + 1 : 2;
    engine::Vec3 start{};
    if (engine::GameObject* marker = level.Find("StartPosition", true)) start = marker->transform.position();
    else Log::Debug(level.name(), " has no StartPosition; the cars start at the origin");
    StartRoutine(LoadCar(rules::CarTemplate(currentCar), start, currentCar, carTypes::Player));
    if (race) {
        botNr = 0;
        // The player's car is left out and each drawn number is erased, so no two cars of a race
        // share a number. With 5 cars and car 2 driven, the draw starts from 1, 3, 4, 5.
        std::vector<int> candidates;
        for (int n = 1; n <= totalCars; ++n)
            if (n != currentCar) candidates.push_back(n);
        for (int j = 0; j < totalBots && !candidates.empty(); ++j) {
            int index = Kesh::Kesh_Controller::Random(0, int(candidates.size()) - 1);
            int n = candidates[size_t(index)];
            StartRoutine(LoadCar(rules::CarTemplate(n), start + engine::Vec3(10.f * float(j + 1), 0, 0), n,
                                 carTypes::Bot));
            candidates.erase(candidates.begin() + index);
        }
    } else {
        StartRoutine(LoadCar(rules::GhostCarTemplate(currentCar), start, currentCar, carTypes::Ghost));
    }
}

// The name is taken by value because the coroutine outlives the call that starts it, and a
// reference could dangle after the first wait. Templates may finish in any order, so nothing below
// can assume that the player comes first.
engine::Routine GameController::LoadCar(std::string val, engine::Vec3 position, int carNr, carTypes type) {
    auto& assets = engine::Application::Get().assets();
    auto request = assets.LoadAsync(val);
    while (!request->isDone) co_await engine::WaitFrame();
    engine::GameObject* tmpl = request->asset;
    if (!tmpl) {
        Log::Error("car template ", val, " could not be built: the level cannot start");
        // Leaving here skips the countdown at the end, so the remaining cars alone cannot bring
        // waitCount to 0 and set isLoaded.
        if (loadFailure.empty()) loadFailure = content::ContentLibrary().CarPath(carNr);
        co_return;
    }
    int slotNr = -1;
    // The slot is filled in on the template, so the car already has it when it is created. No wait
    // lies between here and Instantiate, so another car's routine cannot change the values in
    // between.
    if (auto* slot = FindInCar<CarController>(*tmpl)) {
        slot->carNr = carNr;
        slot->carType = type;
        // Bots take 0, 1, 2 in the order their templates finish loading, and the player takes the
        // next number: slot 3 in a race with 3 bots.
        slot->botNr = type == carTypes::Player ? totalBots : botNr++;
        slotNr = slot->botNr;
    }
    engine::GameObject* car = assets.Instantiate(*tmpl, position);
    engine::EventLog::Emit(events::CarPlaced, {{"type", CarTypeName(type)}, {"car", carNr},
                                          {"slot", slotNr < 0 ? nlohmann::json(nullptr) : nlohmann::json(slotNr)},
                                          {"x", position.x}});
    if (type == carTypes::Player) {
        player = car;
        if (gameScreen) gameScreen->ci = car ? FindInCar<CarInput>(*car) : nullptr;
        auto& scenes = engine::Application::Get().scenes();
        if (engine::GameObject* cam = scenes.Find("GameCamera", true)) {
            CameraController* raceCamera = FindInCar<CameraController>(*cam);
            float z = raceCamera ? raceCamera->posZ : cam->transform.position().z;
            cam->transform.SetPosition({position.x + 8.f * float(totalBots), position.y, z});
            if (raceCamera && car) {
                // The body's own rigid body, not a wheel's.
                engine::GameObject* body = car->FindDeep("Body");
                engine::Rigidbody2D* rb = body ? body->GetComponent<engine::Rigidbody2D>() : nullptr;
                raceCamera->targetBody = rb ? rb : FindInCar<engine::Rigidbody2D>(*car);
            }
        }
        // Recording and replay must start together, so whichever of the two cars is placed last
        // starts them. In a race playerGhost stays null and this call is not made.
        if (playerGhost) StartRecording();
    } else if (type == carTypes::Ghost) {
        playerGhost = car;
        if (player) StartRecording();
    }
    if (--waitCount <= 0) isLoaded = true;
}

void GameController::StartRecording() {
    if (player)
        if (auto* rec = FindInCar<GhostMovementRecordController>(*player)) rec->Record();
    if (playerGhost)
        if (auto* rep = FindInCar<GhostMovementReplayController>(*playerGhost)) rep->Play();
}

void GameController::StopRecording(bool reachedFinish) {
    if (player)
        if (auto* rec = FindInCar<GhostMovementRecordController>(*player)) rec->Stop(reachedFinish);
}

// The car pointers are dropped and the loading routines stopped before the scene is unloaded, so
// no late car is placed into a run that has been given up.
void GameController::LoadFailed(const std::string& file) {
    Log::Error("the run cannot start: ", file, " could not be loaded");
    engine::EventLog::Emit(events::LoadFailed, {{"file", file}});
    loadFailure.clear();
    isLoaded = false;
    player = nullptr;
    playerGhost = nullptr;
    StopAllRoutines();  // the cars still loading
    auto& scenes = engine::Application::Get().scenes();
    if (engine::Scene* level = scenes.GetSceneByName("Level" + std::to_string(currentLevel)))
        scenes.UnloadSceneAsync(level);
    if (loadingScreen) loadingScreen->SetActive(false);
    ShowScreen(screen::Title, true);
    const std::string text = std::filesystem::path(file).filename().string() + " could not be loaded";
    if (auto* kc = Kesh::Kesh_Controller::instance.get()) kc->ShowToast(text);
    else if (auto* os = engine::OsServices::Current()) os->ShowToast(text);
}

// The first of LevelPass and GameOver decides the run: each checks both flags, so a second finish
// or a crash during the delay changes nothing.
void GameController::LevelPass(float delay) {
    if (levelPass || gameOver) return;
    levelPass = true;
    StartRoutine(ShowResultsWait(true, delay));
}

void GameController::GameOver(float delay) {
    if (gameOver || levelPass) return;
    gameOver = true;
    StartRoutine(ShowResultsWait(false, delay));
}

engine::Routine GameController::ShowResultsWait(bool win, float delay) {
    ResetLevel();
    // The run is over: the recording ends here so the result screens show its time and score.
    StopRecording(win);
    co_await engine::WaitSeconds(delay);
    ShowResults(win);
}

void GameController::ShowResults(bool win) {
    // currentLevel may move on below, but the RunEnd event has to name the level that was played.
    const int level = currentLevel;
    // The whole result (prize, unlocked level, the last level's flag) is applied first and
    // saved as one transaction: a crash leaves the state from before the race or after it.
    std::string shown;
    if (win) {
        if (gameMode == gameModes::Race) {
            totalMoney = game::AddMoney(totalMoney, std::int64_t(currentLevel) * levelScoreGain);
            Log::Info("Win");
        }
        if (currentLevel == totalLevels && !done) {
            shown = screen::Congratulations;
            done = true;
        } else {
            shown = screen::Win;
            // Only a Race win on the highest open level opens another. With 10 levels and 4 open,
            // winning 4 in Race makes both numbers 5, winning 2 just moves currentLevel to 3, and
            // winning 4 in Time goes back to 1.
            if (gameMode == gameModes::Race && currentLevel == selectableLevels) {
                if (currentLevel >= totalLevels) {
                    currentLevel = 1;
                } else {
                    selectableLevels = currentLevel + 1;
                    currentLevel = currentLevel + 1;
                }
            } else if (currentLevel >= selectableLevels) {
                currentLevel = 1;
            } else {
                currentLevel = currentLevel + 1;
            }
        }
    } else {
        // Places 1 to 3 still earn a share unless death is set: level 3 with a gain of 100 pays
        // 300 / 2 = 150 for second place. Fractions are dropped, and currentLevel stays for
        // another try.
        if (playerPlace >= 1 && playerPlace <= 3 && !death)
            totalMoney = game::AddMoney(totalMoney, std::int64_t(currentLevel) * levelScoreGain / playerPlace);
        Log::Info("Lost");
        shown = screen::Lost;
    }
    SaveProgress();
    ShowScreen(shown, true);
    engine::EventLog::Emit(events::RunEnd, {{"win", win}, {"place", playerPlace}, {"death", death}, {"level", level},
                                       {"mode", ModeName(gameMode)}, {"totalMoney", totalMoney}});
    if (auto* ads = Ads()) {
        ads->showInterstitial();
        ads->showBanner();
    }
}
