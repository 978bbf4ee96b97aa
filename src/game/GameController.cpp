#include "game/GameController.h"

#include "state/Money.h"

#include <algorithm>

#include "audio/SoundManagerKesh.h"
#include "camera/CameraController.h"
#include "content/ContentLibrary.h"
#include "engine/core/Application.h"
#include "engine/core/EngineEvents.h"
#include "engine/core/EventLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Input.h"
#include "engine/platform/OsServices.h"
#include "engine/storage/StorageModule.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Cursor.h"
#include "ghost/GhostMovementRecordController.h"
#include "ghost/GhostMovementReplayController.h"
#include "publisher/Kesh_Controller.h"
#include "state/GameBindings.h"
#include "state/GameEvents.h"
#include "state/GameRules.h"
#include "state/ScreenNames.h"
#include "ui/GameScreen.h"
#include "ui/screens/ScreenBehaviour.h"
#include "vehicle/CarController.h"
#include "vehicle/CarInput.h"

thread_local engine::Ref<GameController> GameController::instance;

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

Kesh::GoogleMobile_Ads* Ads() {
    Kesh::Kesh_Controller* kc = Kesh::Kesh_Controller::instance.get();
    return kc ? &kc->googleAds : nullptr;
}

SoundManagerKesh* Sound() { return SoundManagerKesh::instance.get(); }

engine::Int32Grid Grid(int rows, int cols, std::vector<std::int32_t> values = {}) {
    engine::Int32Grid g;
    g.rows = rows;
    g.cols = cols;
    g.values = values.empty() ? std::vector<std::int32_t>(size_t(rows * cols), 0) : std::move(values);
    return g;
}

// The component of a car (on its root or below) that takes the level flow's slot, if any.
template <class T>
T* FindInCar(const engine::GameObject& car) {
    for (auto* c : car.GetComponentsInChildren<engine::Component>())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

nlohmann::json GridJson(const engine::Int32Grid& g) {
    nlohmann::json rows = nlohmann::json::array();
    for (int r = 0; r < g.rows; ++r) {
        nlohmann::json row = nlohmann::json::array();
        for (int c = 0; c < g.cols; ++c) row.push_back(g.At(r, c));
        rows.push_back(std::move(row));
    }
    return rows;
}

nlohmann::json GhostsJson(const std::vector<std::shared_ptr<GhostMovementList>>& ghosts) {
    nlohmann::json out = nlohmann::json::array();
    for (auto& g : ghosts) {
        if (g) out.push_back({{"best", g->best}, {"samples", g->count()}});
        else out.push_back(nullptr);
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void GameController::Awake() {
    if (instance && instance.get() != this) {
        // A later copy of the game state (a scene loaded twice) removes itself at once.
        engine::Destroy(&gameObject());
        return;
    }
    instance = this;
    SetCurrent(this);
    engine::Application::Get().scenes().DontDestroyOnLoad(&gameObject());
}

void GameController::OnEnable() {
    if (instance.get() != this) return;
    auto& app = engine::Application::Get();
    sceneLoadedHandler_ = app.scenes().Subscribe(
        [ref = engine::Ref<GameController>(this)](engine::Scene& scene, engine::LoadSceneMode mode) {
            if (ref) ref->LevelWasLoaded(scene, mode);
        });
    if (auto* input = engine::Input::Current())
        focusHandler_ = input->SubscribeFocus([ref = engine::Ref<GameController>(this)](bool has) {
            if (ref) ref->OnApplicationFocus(has);
        });
}

void GameController::OnDisable() {
    auto* app = engine::Application::Current();
    if (!app) return;
    if (sceneLoadedHandler_) app->scenes().Unsubscribe(sceneLoadedHandler_);
    sceneLoadedHandler_ = 0;
    if (focusHandler_)
        if (auto* input = engine::Input::Current()) input->UnsubscribeFocus(focusHandler_);
    focusHandler_ = 0;
}

void GameController::Start() {
    if (instance.get() != this) return;
    InitiateOnce(true);
}

void GameController::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
    if (Current() == this) SetCurrent(nullptr);
}

void GameController::Update() {
    auto* input = engine::Input::Current();
    if (!input) return;
    // The loading overlay takes every input until it is gone: a pause under it would freeze
    // the overlay over a pause menu that cannot be reached.
    if (loadingScreen && loadingScreen->activeSelf()) return;
    // Desktop pause keys: the pause action (P, pad Start) pauses a race and resumes it from the
    // pause screen; Escape pauses a race that is on. Everywhere else Escape (or the pad's menu
    // back, which drives the hand brake in a race) is the back key.
    engine::GameObject* hud = GetScreen(screen::Game);
    bool racing = hud && hud->activeSelf() && !isGameEnded() && !pauseOn;
    if (input->GetActionDown(action::Pause)) {
        if (racing) OnClickBtnName(command::Pause);
        else if (pauseOn) OnClickBtnName(command::Unpause);
        return;
    }
    const auto backDevices = racing ? engine::Input::Device::Keys : engine::Input::Device::Any;
    if (!input->BackKeyDown() && !input->GetActionDown(action::MenuBack, backDevices)) return;
    if (racing) {
        OnClickBtnName(command::Pause);
        return;
    }
    // A screen with a way back takes the key; on the others a double press quits.
    for (auto& s : screens)
        if (s && s->activeSelf())
            for (auto* b : s->GetComponents<ScreenBehaviour>())
                if (b->OnBack()) return;
    float now = float(engine::Time::time());
    if (now < exitButtonTime) {
        OnClickBtnName(command::Exit);
        return;
    }
    exitButtonTime = now + 2.f;
    if (auto* kc = Kesh::Kesh_Controller::instance.get()) kc->ShowToast("Tap again to exit");
    else if (auto* os = engine::OsServices::Current()) os->ShowToast("Tap again to exit");
}

// ---------------------------------------------------------------- state

void GameController::InitiateOnce(bool firstTime) {
    gameMode = gameModes::Race;
    totalLevels = rules::kLevels;
    selectableLevels = 1;
    currentLevel = 1;
    totalCars = rules::kCars;
    ownedCars.assign(size_t(totalCars), 0);
    ownedCars[0] = 1;
    currentCar = 1;
    totalBots = rules::kBots;
    totalMoney = moneyGainedCoins = moneyGainedStunts = 0;
    moneyUnlockCar = rules::kCarPrice;
    moneyUnlockUpgrade = Grid(rules::kUpgradeKinds, rules::kUpgradeSteps);
    for (int kind = 0; kind < rules::kUpgradeKinds; ++kind)
        for (int step = 0; step < rules::kUpgradeSteps; ++step)
            moneyUnlockUpgrade.values[size_t(kind * rules::kUpgradeSteps + step)] = rules::kUpgradePrices[size_t(step)];
    unlockedUpgrades = Grid(totalCars, rules::kUpgradeKinds);
    carStatsPower.assign(rules::kCarPower.begin(), rules::kCarPower.end());
    carStatsSpeed.assign(rules::kCarSpeed.begin(), rules::kCarSpeed.end());
    carStatsNitro.assign(rules::kCarNitro.begin(), rules::kCarNitro.end());
    carStatsCoolness.assign(rules::kCarCoolness.begin(), rules::kCarCoolness.end());
    listMovementTime.assign(size_t(totalLevels), nullptr);
    listMovementScore.assign(size_t(totalLevels), nullptr);
    if (firstTime) LoadProgress();
    garageSelectedCar = currentCar;
    engine::GameObject* hud = GetScreen(screen::Game);
    gameScreen = hud ? hud->GetComponent<GameScreen>() : nullptr;
    InitiateEveryTime();
}

void GameController::InitiateEveryTime() {
    pauseOn = false;
    moneyGainedCoins = moneyGainedStunts = 0;
    score = bestScore = 0;
    runTime = bestRunTime = 0;
    playerPlace = 0;
    abandoned = levelPass = gameOver = false;
    lastCurrentLevel = currentLevel;
    death = false;
}

void GameController::Init() {
    if (auto* s = Sound()) s->PlayMusic();
    ShowScreen(screen::Title, true);
}

RaceDisplay* GameController::raceDisplay() const { return gameScreen.get(); }

void GameController::PlayClickSound() {
    if (auto* s = Sound(); s && !sounds.empty()) s->PlaySound(sounds[0], {0, 0, 0});
}

// ---------------------------------------------------------------- screens and commands

void GameController::ShowScreen(const std::string& val, bool hide) {
    SaveProgress();
    if (hide) HideScreens();
    if (engine::GameObject* s = GetScreen(val)) {
        bool wasShown = s->activeSelf();
        s->SetActive(true);
        engine::EventLog::Emit(events::Screen, {{"name", val}});
        if (!wasShown)
            for (auto* b : s->GetComponents<ScreenBehaviour>()) b->OnShow();
    }
    if (val == screen::Pause) return;
    if (pauseOn) abandoned = true;
    UnpauseGame();
    gameRunning = false;
    if (gameScreen) gameScreen->PauseTimer();
}

void GameController::HideScreens() {
    for (auto& s : screens)
        if (s) Hide(*s);
}

void GameController::HideScreen(const std::string& val) {
    if (engine::GameObject* s = GetScreen(val)) Hide(*s);
}

void GameController::Hide(engine::GameObject& s) {
    if (!s.activeSelf()) return;
    for (auto* b : s.GetComponents<ScreenBehaviour>()) b->OnHide();
    s.SetActive(false);
}

engine::GameObject* GameController::GetScreen(const std::string& val) const {
    for (auto& s : screens)
        if (s && s->name == val) return s.get();
    return nullptr;
}

void GameController::OnClickBtn(engine::GameObject* val) {
    OnClickBtnName(val ? std::optional<std::string>(val->name) : std::nullopt);
}

namespace {

struct CommandHandler {
    const char* command;
    void (*handle)(GameController&);
};

// The game's own commands. A command not listed here goes to the behaviours of the screens
// that are shown; a command nobody handles does nothing.
const CommandHandler kCommands[] = {
    {command::ToTitle, [](GameController& gc) { gc.ShowScreen(screen::Title, true); }},
    {command::ToInstruction, [](GameController& gc) { gc.ShowScreen(screen::Instruction, true); }},
    {command::ToGarage, [](GameController& gc) { gc.ShowScreen(screen::Garage, true); }},
    {command::ToGameMode, [](GameController& gc) { gc.ShowScreen(screen::GameMode, true); }},
    {command::ToLevel, [](GameController& gc) { gc.ShowScreen(screen::Level, true); }},
    {command::ToControls, [](GameController& gc) { gc.ShowScreen(screen::Controls, true); }},
    {command::PlayGame, [](GameController& gc) { gc.InitiateGame(gc.currentLevel); }},
    {command::ResetLevel, [](GameController& gc) { gc.InitiateGame(gc.currentLevel); }},
    {command::NextLevel, [](GameController& gc) { gc.InitiateGame(gc.currentLevel); }},
    {command::Pause, [](GameController& gc) { gc.PauseGame(); }},
    {command::Unpause,
     [](GameController& gc) {
         gc.UnpauseGame();
         if (gc.gameScreen && gc.gameScreen->mobileControls) gc.gameScreen->mobileControls->SetActive(true);
         if (auto* ads = Ads()) ads->hideBanner();
     }},
    {command::Walkthrough,
     [](GameController&) {
         if (auto* kc = Kesh::Kesh_Controller::instance.get()) kc->OpenWalkthroughGameLink();
     }},
    {command::PlayMore,
     [](GameController&) {
         if (auto* kc = Kesh::Kesh_Controller::instance.get()) kc->OpenMoreGamesLink();
     }},
    {command::Facebook,
     [](GameController&) {
         if (auto* kc = Kesh::Kesh_Controller::instance.get()) kc->OpenFacebookLink();
     }},
    {command::Exit,
     [](GameController& gc) {
         // Quitting never loses what was bought since the last screen change.
         gc.SaveProgress();
         if (auto* os = engine::OsServices::Current()) os->Quit();
         else {
             engine::EventLog::Emit(engine::events::Quit);
             engine::Application::Get().Quit();
         }
     }},
};

}  // namespace

void GameController::OnClickBtnName(const std::optional<std::string>& name) {
    engine::Cursor::SetDefault();
    PlayClickSound();
    engine::EventLog::Emit(events::Command, {{"name", name ? nlohmann::json(*name) : nlohmann::json(nullptr)}});
    if (!name) return;
    for (const CommandHandler& c : kCommands)
        if (*name == c.command) {
            c.handle(*this);
            return;
        }
    for (auto& s : screens)
        if (s && s->activeSelf())
            for (auto* b : s->GetComponents<ScreenBehaviour>())
                if (b->OnCommand(*name)) return;
}

void GameController::PauseGame() {
    if (gameOver || levelPass || pauseOn) return;
    pauseOn = true;
    engine::Tween::PauseAll();
    if (gameScreen) gameScreen->PauseTimer();
    ShowScreen(screen::Pause, false);
    if (auto* s = Sound()) s->SoundOff();
    if (gameScreen && gameScreen->mobileControls) gameScreen->mobileControls->SetActive(false);
    if (auto* ads = Ads()) ads->showBanner();
    timeScale = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
    engine::EventLog::Emit(events::Pause);
}

void GameController::UnpauseGame() {
    if (gameOver || levelPass || !pauseOn) return;
    engine::Time::SetTimeScale(timeScale);
    pauseOn = false;
    engine::Tween::ResumeAll();
    HideScreen(screen::Pause);
    if (auto* s = Sound()) s->SoundOn();
    if (gameScreen) gameScreen->ResumeTimer();
    engine::EventLog::Emit(events::Unpause);
}

void GameController::ApplicationFocus(const std::string& hasFocus) { OnApplicationFocus(hasFocus == "1"); }

void GameController::OnApplicationFocus(bool hasFocus) {
    engine::EventLog::Emit(events::Focus, {{"has", hasFocus}});
    if (!hasFocus) {
        if (noFocus) return;
        noFocus = true;
        if (pauseOn) return;
        engine::Tween::PauseAll();
        if (gameScreen) gameScreen->PauseTimer();
        if (auto* s = Sound()) s->SoundOff();
        engine::Time::SetTimeScale(0);
    } else {
        if (!noFocus) return;
        noFocus = false;
        if (pauseOn) return;
        engine::Time::SetTimeScale(1);
        engine::Tween::ResumeAll();
        if (gameScreen) gameScreen->ResumeTimer();
        if (auto* s = Sound()) s->SoundOn();
    }
}

// ---------------------------------------------------------------- level start and end

void GameController::InitiateGame(int val) {
    if (val < 1) return;
    // A level past the last one has no scene: the overlay would wait for it for ever.
    if (val > totalLevels) {
        Log::Debug("level ", val, " does not exist; level ", totalLevels, " is the last");
        return;
    }
    if (gameMode != gameModes::Race && !isLevelCompleted(currentLevel)) gameMode = gameModes::Race;
    if (auto* s = Sound()) s->SoundOn();
    ResetLevel();
    InitiateEveryTime();
    currentLevel = val;
    loadFailure.clear();
    engine::EventLog::Emit(events::RunStart, {{"level", currentLevel}, {"mode", ModeName(gameMode)}, {"car", currentCar}});
    if (loadingScreen) {
        // A start while the overlay is still busy begins its load again from the beginning.
        if (loadingScreen->activeSelf()) loadingScreen->SetActive(false);
        loadingScreen->SetActive(true);
    }
}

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
    waitCount = race ? totalBots + 1 : 2;
    engine::Vec3 start{};
    if (engine::GameObject* marker = level.Find("StartPosition", true)) start = marker->transform.position();
    else Log::Debug(level.name(), " has no StartPosition; the cars start at the origin");
    StartRoutine(LoadCar(rules::CarTemplate(currentCar), start, currentCar, carTypes::Player));
    if (race) {
        botNr = 0;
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

engine::Routine GameController::LoadCar(std::string val, engine::Vec3 position, int carNr, carTypes type) {
    auto& assets = engine::Application::Get().assets();
    auto request = assets.LoadAsync(val);
    while (!request->isDone) co_await engine::WaitFrame();
    engine::GameObject* tmpl = request->asset;
    if (!tmpl) {
        Log::Error("car template ", val, " could not be built: the level cannot start");
        if (loadFailure.empty()) loadFailure = content::ContentLibrary().CarPath(carNr);
        co_return;
    }
    int slotNr = -1;
    if (auto* slot = FindInCar<CarController>(*tmpl)) {
        slot->carNr = carNr;
        slot->carType = type;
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

// ---------------------------------------------------------------- progress

void GameController::SaveProgress() {
    auto* storage = engine::StorageModule::Current();
    if (!storage) return;
    engine::KeyValueStore& store = storage->store();
    store.SetInt("currentLevel", currentLevel);
    store.SetInt("selectableLevels", selectableLevels);
    store.SetInt("currentCar", currentCar);
    store.SetBool("done", done);
    store.SetInt("totalMoney", totalMoney);
    if (auto bytes = Kesh::Kesh_Controller::ConvertToByteArray(ownedCars)) store.SetBytes("ownedCars", *bytes);
    if (auto bytes = Kesh::Kesh_Controller::ConvertToByteArray2(unlockedUpgrades))
        store.SetBytes("unlockedUpgrades", *bytes);
    const bool saved = store.Save();
    engine::EventLog::Emit(events::Save, {{"ok", saved}});
    if (!saved && !toldSavesFail_) {
        toldSavesFail_ = true;
        Log::Warning("progress cannot be saved in ", store.File().string(), ": the game goes on without keeping it");
        const std::string text = "Progress cannot be saved: this session will not be kept";
        if (auto* kc = Kesh::Kesh_Controller::instance.get()) kc->ShowToast(text);
        else if (auto* os = engine::OsServices::Current()) os->ShowToast(text);
    }
}

void GameController::LoadProgress() {
    LoadStoredProgress();
    for (int i = 0; i < totalLevels; ++i)
        if (auto g = Load<GhostMovementList>("btcache" + std::to_string(i))) listMovementTime[size_t(i)] = g;
    for (int i = 0; i < totalLevels; ++i)
        if (auto g = Load<GhostMovementList>("bscache" + std::to_string(i))) listMovementScore[size_t(i)] = g;
}

// Reads the saved keys. Values the game never writes (out of range, malformed) are put back
// into range one by one, so a damaged key costs only itself and every table lookup stays valid.
void GameController::LoadStoredProgress() {
    auto* storage = engine::StorageModule::Current();
    if (!storage) return;
    const engine::KeyValueStore& store = storage->store();
    if (store.HasKey("currentLevel")) currentLevel = store.GetInt("currentLevel", currentLevel);
    if (store.HasKey("selectableLevels")) selectableLevels = store.GetInt("selectableLevels", selectableLevels);
    if (store.HasKey("currentCar")) currentCar = store.GetInt("currentCar", currentCar);
    if (store.HasKey("done")) done = store.GetBool("done", done);
    if (store.HasKey("totalMoney")) totalMoney = store.GetInt("totalMoney", totalMoney);

    if (store.HasKey("ownedCars")) {
        auto bytes = store.GetBytes("ownedCars");
        if (bytes && bytes->size() % 4 != 0)
            Log::Debug("saved ownedCars has ", bytes->size(), " bytes; the partial entry at the end is dropped");
        auto a = Kesh::Kesh_Controller::ConvertToArray(bytes);
        if (a) {
            for (size_t i = 0; i < ownedCars.size(); ++i) {
                if (i < a->size()) {
                    std::int32_t v = (*a)[i];
                    if (v != 0 && v != 1) Log::Debug("saved ownedCars[", i, "] = ", v, " is neither 0 nor 1: not owned");
                    ownedCars[i] = v == 1 ? 1 : 0;
                } else {
                    ownedCars[i] = i == 0 ? 1 : 0;
                }
            }
        }
    }
    if (store.HasKey("unlockedUpgrades")) {
        auto grid = Kesh::Kesh_Controller::ConvertToArray2(store.GetBytes("unlockedUpgrades"));
        if (!grid) {
            Log::Debug("saved unlockedUpgrades is not an integer grid; no upgrades are kept");
        } else {
            if (grid->rows != unlockedUpgrades.rows || grid->cols != unlockedUpgrades.cols)
                Log::Debug("saved unlockedUpgrades is ", grid->rows, " x ", grid->cols, "; the part inside ",
                           unlockedUpgrades.rows, " x ", unlockedUpgrades.cols, " is kept");
            for (int r = 0; r < std::min(grid->rows, unlockedUpgrades.rows); ++r)
                for (int c = 0; c < std::min(grid->cols, unlockedUpgrades.cols); ++c) {
                    std::int32_t v = grid->values[size_t(r * grid->cols + c)];
                    std::int32_t kept = std::clamp<std::int32_t>(v, 0, moneyUnlockUpgrade.cols);
                    if (kept != v) Log::Debug("saved upgrade [", r, ", ", c, "] = ", v, " is out of range: ", kept);
                    unlockedUpgrades.values[size_t(r * unlockedUpgrades.cols + c)] = kept;
                }
        }
    }

    // Level numbers name scenes and index the ghost tables.
    int sl = std::clamp(selectableLevels, 1, totalLevels);
    if (sl != selectableLevels) Log::Debug("saved selectableLevels ", selectableLevels, " is out of range: ", sl);
    selectableLevels = sl;
    int cl = std::clamp(currentLevel, 1, selectableLevels);
    if (cl != currentLevel) Log::Debug("saved currentLevel ", currentLevel, " is out of range: ", cl);
    currentLevel = cl;
    ownedCars[0] = 1;  // the first car is free and always in the garage
    if (currentCar < 1 || currentCar > totalCars || ownedCars[size_t(currentCar - 1)] != 1) {
        Log::Debug("saved currentCar ", currentCar, " is not an owned car: car 1 is driven");
        currentCar = 1;
    }
    if (totalMoney < 0) {
        Log::Debug("saved totalMoney ", totalMoney, " is negative: 0");
        totalMoney = 0;
    }
}

// ---------------------------------------------------------------- dumps

void GameController::ListFields(engine::Fields& f) const {
    nlohmann::json screenNames = nlohmann::json::array();
    for (auto& s : screens) screenNames.push_back(s ? nlohmann::json(s->name) : nlohmann::json(nullptr));
    nlohmann::json soundNames = nlohmann::json::array();
    for (auto& s : sounds) soundNames.push_back(s ? nlohmann::json(s->name()) : nlohmann::json(nullptr));
    f("instance", instance)("isLoaded", isLoaded)("screens", screenNames)("loadingScreen", loadingScreen)
     ("sounds", soundNames)("gameScreen", gameScreen)("pauseOn", pauseOn)("gameRunning", gameRunning)
     ("currentLevel", currentLevel)("selectableLevels", selectableLevels)("totalLevels", totalLevels)("done", done)
     ("totalBots", totalBots)("totalCars", totalCars)("ownedCars", ownedCars)("currentCar", currentCar)
     ("garageSelectedCar", garageSelectedCar)("moneyUnlockCar", moneyUnlockCar)
     ("moneyUnlockUpgrade", GridJson(moneyUnlockUpgrade))("unlockedUpgrades", GridJson(unlockedUpgrades))
     ("carStatsPower", carStatsPower)("carStatsSpeed", carStatsSpeed)("carStatsNitro", carStatsNitro)
     ("carStatsCoolness", carStatsCoolness)("gameMode", gameMode)("score", score)("bestScore", bestScore)
     ("runTime", runTime)("bestRunTime", bestRunTime)("playerPlace", playerPlace)("totalMoney", totalMoney)
     ("moneyGainedCoins", moneyGainedCoins)("moneyGainedStunts", moneyGainedStunts)("death", death)
     ("listMovementTime", GhostsJson(listMovementTime))("listMovementScore", GhostsJson(listMovementScore))
     ("lastCurrentLevel", lastCurrentLevel)("levelScoreGain", levelScoreGain)("carPosition", carPosition)
     ("abandoned", abandoned)("levelPass", levelPass)("gameOver", gameOver)("exitButtonTime", exitButtonTime)
     ("player", player)("playerGhost", playerGhost)("botNr", botNr)("waitCount", waitCount)("timeScale", timeScale)
     ("noFocus", noFocus);
}
