/*
 * Keeps one lasting game state object per thread and turns pause and back presses into named
 * commands. Awake settles which copy survives, OnEnable subscribes that copy to scene loads, focus
 * and presses, and Start fills in defaults and loads progress over them. InitiateOnce resets the
 * whole state and ends with InitiateEveryTime, which clears just the values of a single run.
 * Update rests while nothing is pressed and depends on the press subscription to wake it. Describe
 * lists the state for dumps.
 */
#include "game/GameController.h"

#include "engine/core/Application.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/OsServices.h"
#include "game/FlowServices.h"
#include "publisher/Kesh_Controller.h"
#include "state/GameBindings.h"
#include "state/GameRules.h"
#include "state/ScreenNames.h"
#include "ui/GameScreen.h"
#include "ui/screens/ScreenBehaviour.h"

namespace {

// Values are stored row by row. An empty list gives a grid of zeros; a given one is taken as it
// is, so it must hold rows * cols numbers.
engine::Int32Grid Grid(int rows, int cols, std::vector<std::int32_t> values = {}) {
    engine::Int32Grid g;
    g.rows = rows;
    g.cols = cols;
    g.values = values.empty() ? std::vector<std::int32_t>(size_t(rows * cols), 0) : std::move(values);
    return g;
}

// Writes one inner array per row, so a grid of 2 rows and 3 columns becomes two arrays of three
// numbers.
nlohmann::json GridJson(const engine::Int32Grid& g) {
    nlohmann::json rows = nlohmann::json::array();
    for (int r = 0; r < g.rows; ++r) {
        nlohmann::json row = nlohmann::json::array();
        for (int c = 0; c < g.cols; ++c) row.push_back(g.At(r, c));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Summarises each ghost by its best value and sample count instead of dumping the samples. Empty
// slots become null so that the positions still match the source list.
nlohmann::json GhostsJson(const std::vector<std::shared_ptr<GhostMovementList>>& ghosts) {
    nlohmann::json out = nlohmann::json::array();
    for (auto& g : ghosts) {
        if (g) out.push_back({{"best", g->best}, {"samples", g->count()}});
        else out.push_back(nullptr);
    }
    return out;
}

}  // namespace

thread_local engine::Ref<GameController> GameController::instance;

// ---------------------------------------------------------------- lifecycle

void GameController::Awake() {
    if (instance && instance.get() != this) {
        // A later copy of the game state (a scene loaded twice) removes itself at once.
        engine::Destroy(&gameObject());
        return;
    }
    // Set before OnEnable and Start, which compare against it to tell the surviving copy from a
    // duplicate.
    instance = this;
    SetCurrent(this);
    // Scene changes must not destroy this object, as it holds the state and subscriptions that
    // carry over from one level to the next.
    engine::Application::Get().scenes().DontDestroyOnLoad(&gameObject());
}

void GameController::OnEnable() {
    // A duplicate that Awake has marked for destruction must not subscribe, or events would be
    // handled twice.
    if (instance.get() != this) return;
    auto& app = engine::Application::Get();
    // The handlers capture a Ref instead of a bare this, so a call arriving after the object is
    // gone does nothing.
    sceneLoadedHandler_ = app.scenes().Subscribe(
        [ref = engine::Ref<GameController>(this)](engine::Scene& scene, engine::LoadSceneMode mode) {
            if (ref) ref->LevelWasLoaded(scene, mode);
        });
    if (auto* input = engine::Input::Current()) {
        focusHandler_ = input->SubscribeFocus([ref = engine::Ref<GameController>(this)](bool has) {
            if (ref) ref->OnApplicationFocus(has);
        });
        pressHandler_ = input->SubscribePresses([ref = engine::Ref<GameController>(this)] {
            if (ref) ref->WakeUpdate();
        });
    }
}

void GameController::OnDisable() {
    auto* app = engine::Application::Current();
    // At shutdown the application may already be gone, and then there is nothing left to
    // unsubscribe from.
    if (!app) return;
    if (sceneLoadedHandler_) app->scenes().Unsubscribe(sceneLoadedHandler_);
    sceneLoadedHandler_ = 0;
    if (auto* input = engine::Input::Current()) {
        if (focusHandler_) input->UnsubscribeFocus(focusHandler_);
        if (pressHandler_) input->UnsubscribePresses(pressHandler_);
    }
    // Zero means not subscribed. Update reads pressHandler_ to decide whether it may rest, so a
    // stale number here would let it sleep with nothing to wake it.
    focusHandler_ = pressHandler_ = 0;
}

void GameController::Start() {
    if (instance.get() != this) return;
    InitiateOnce(true);
}

void GameController::OnDestroy() {
    // The check matters when a duplicate is destroyed: it must leave the surviving copy
    // registered.
    if (instance.get() == this) instance = nullptr;
    if (Current() == this) SetCurrent(nullptr);
}

void GameController::Update() {
    auto* input = engine::Input::Current();
    if (!input) return;
    // Everything below answers a press: with none this frame Update rests until the input's
    // next frame with one (its press handler wakes it before that frame's Update).
    if (input->NothingDown()) {
        // Without a press subscription nothing would wake Update again, so in that case it keeps
        // polling.
        if (pressHandler_) RestUpdate();
        return;
    }
    // The loading overlay takes every input until it is gone: a pause under it would freeze
    // the overlay over a pause menu that cannot be reached.
    if (loadingScreen && loadingScreen->activeSelf()) return;
    // Desktop pause keys: the pause action (P, pad Start) pauses a race and resumes it from the
    // pause screen; Escape pauses a race that is on. Everywhere else Escape (or the pad's menu
    // back, which drives the hand brake in a race) is the back key.
    // Racing: the race display is up, the run goes on and the game is not paused. Looked up
    // only on a frame with a pause or back press (most frames have none).
    const auto isRacing = [&] {
        const engine::GameObject* hud = GetScreen(screen::Game);
        return hud && hud->activeSelf() && !isGameEnded() && !pauseOn;
    };
    // Returns even when neither command applies, so a pause press on a menu is not also taken as a
    // back press.
    if (input->GetActionDown(action::Pause)) {
        if (isRacing()) OnClickBtnName(command::Pause);
        else if (pauseOn) OnClickBtnName(command::Unpause);
        return;
    }
    // Back pressed on no device at all: nothing to do, whichever devices count.
    const bool backKey = input->BackKeyDown();
    if (!backKey && !input->GetActionDown(action::MenuBack)) return;
    const bool racing = isRacing();
    const auto backDevices = racing ? engine::Input::Device::Keys : engine::Input::Device::Any;
    // In a race this drops the pad's button: its press passes the first test, which accepts any
    // device, but fails here, where just keys count.
    if (!backKey && !input->GetActionDown(action::MenuBack, backDevices)) return;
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
    // A back press at 10 s opens a window until 12 s. A second press at 11.5 s exits, while one at
    // 12.5 s opens a new window. The limit starts at 0, so the first press cannot exit.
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
    // These defaults come before LoadProgress so that stored values replace them. With firstTime
    // false nothing is loaded, which leaves a fresh game: level 1, one car and no money.
    gameMode = gameModes::Race;
    totalLevels = rules::kLevels;
    selectableLevels = 1;
    currentLevel = 1;
    totalCars = rules::kCars;
    ownedCars.assign(size_t(totalCars), 0);
    // The list is indexed from 0 while currentCar starts at 1, so the first car is slot 0.
    ownedCars[0] = 1;
    currentCar = 1;
    totalBots = rules::kBots;
    totalMoney = moneyGainedCoins = moneyGainedStunts = 0;
    moneyUnlockCar = rules::kCarPrice;
    // Each kind of upgrade gets the same price row. The index is kind * steps + step: with 4
    // steps, kind 2 at step 1 would be entry 9.
    moneyUnlockUpgrade = Grid(rules::kUpgradeKinds, rules::kUpgradeSteps);
    for (int kind = 0; kind < rules::kUpgradeKinds; ++kind)
        for (int step = 0; step < rules::kUpgradeSteps; ++step)
            moneyUnlockUpgrade.values[size_t(kind * rules::kUpgradeSteps + step)] = rules::kUpgradePrices[size_t(step)];
    unlockedUpgrades = Grid(totalCars, rules::kUpgradeKinds);
    carStatsPower.assign(rules::kCarPower.begin(), rules::kCarPower.end());
    carStatsSpeed.assign(rules::kCarSpeed.begin(), rules::kCarSpeed.end());
    carStatsNitro.assign(rules::kCarNitro.begin(), rules::kCarNitro.end());
    carStatsCoolness.assign(rules::kCarCoolness.begin(), rules::kCarCoolness.end());
    // One empty slot per level, so the lists have their full size before any ghost is put in.
    listMovementTime.assign(size_t(totalLevels), nullptr);
    listMovementScore.assign(size_t(totalLevels), nullptr);
    if (firstTime) LoadProgress();
    // Read after loading, so the garage opens on the stored car and not on the default.
    garageSelectedCar = currentCar;
    engine::GameObject* hud = GetScreen(screen::Game);
    gameScreen = hud ? hud->GetComponent<GameScreen>() : nullptr;
    // Comes last because it copies currentLevel into lastCurrentLevel, and loading may have
    // changed it.
    InitiateEveryTime();
}

// Clears what belongs to one run. Total money, owned cars, upgrades and the current level are left
// alone, so it can be called between runs without losing progress.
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

// Null until InitiateOnce has found the race screen, and also when that screen has no GameScreen
// component.
RaceDisplay* GameController::raceDisplay() const { return gameScreen.get(); }

void GameController::PlayClickSound() {
    // The click is the first entry in sounds; with no sound manager or an empty list the call is
    // silent.
    if (auto* s = Sound(); s && !sounds.empty()) s->PlaySound(sounds[0], {0, 0, 0});
}
// ---------------------------------------------------------------- dumps

template <class V>
void GameController::Describe(V& v) {
    // State passes the member itself; Show passes a function that builds JSON, used for grids,
    // ghosts and named objects. The functions capture by reference, so they must run before this
    // call returns.
    v.State("instance", instance)
     .State("isLoaded", isLoaded)
     .Show("screens", [&] {
         // Missing screens are written as null, not skipped, so an index in the dump matches the
         // index in screens.
         nlohmann::json names = nlohmann::json::array();
         for (auto& s : screens) names.push_back(s ? nlohmann::json(s->name) : nlohmann::json(nullptr));
         return names;
     })
     .State("loadingScreen", loadingScreen)
     .Show("sounds", [&] {
         nlohmann::json names = nlohmann::json::array();
         for (auto& s : sounds) names.push_back(s ? nlohmann::json(s->name()) : nlohmann::json(nullptr));
         return names;
     })
     .State("gameScreen", gameScreen)
     .State("pauseOn", pauseOn)
     .State("gameRunning", gameRunning)
     .State("currentLevel", currentLevel)
     .State("selectableLevels", selectableLevels)
     .State("totalLevels", totalLevels)
     .State("done", done)
     .State("totalBots", totalBots)
     .State("totalCars", totalCars)
     .State("ownedCars", ownedCars)
     .State("currentCar", currentCar)
     .State("garageSelectedCar", garageSelectedCar)
     .State("moneyUnlockCar", moneyUnlockCar)
     .Show("moneyUnlockUpgrade", [&] { return GridJson(moneyUnlockUpgrade); })
     .Show("unlockedUpgrades", [&] { return GridJson(unlockedUpgrades); })
     .State("carStatsPower", carStatsPower)
     .State("carStatsSpeed", carStatsSpeed)
     .State("carStatsNitro", carStatsNitro)
     .State("carStatsCoolness", carStatsCoolness)
     .State("gameMode", gameMode)
     .State("score", score)
     .State("bestScore", bestScore)
     .State("runTime", runTime)
     .State("bestRunTime", bestRunTime)
     .State("playerPlace", playerPlace)
     .State("totalMoney", totalMoney)
     .State("moneyGainedCoins", moneyGainedCoins)
     .State("moneyGainedStunts", moneyGainedStunts)
     .State("death", death)
     .Show("listMovementTime", [&] { return GhostsJson(listMovementTime); })
     .Show("listMovementScore", [&] { return GhostsJson(listMovementScore); })
     .State("lastCurrentLevel", lastCurrentLevel)
     .State("levelScoreGain", levelScoreGain)
     .State("carPosition", carPosition)
     .State("abandoned", abandoned)
     .State("levelPass", levelPass)
     .State("gameOver", gameOver)
     .State("exitButtonTime", exitButtonTime)
     .State("player", player)
     .State("playerGhost", playerGhost)
     .State("botNr", botNr)
     .State("waitCount", waitCount)
     .State("timeScale", timeScale)
     .State("noFocus", noFocus);
}
ENGINE_FIELDS_OF(GameController)
