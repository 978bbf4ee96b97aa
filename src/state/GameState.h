// The game's state: saved progress, the car tables, the run in progress and its result, the
// ghosts of every level. One per thread (simulations run several games side by side): the
// level flow owns it and makes it current. Every layer above this one reads and writes the
// state here, and asks the level flow for what only it does through the requests below.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/storage/NrbfInt32Grid.h"
#include "state/GameRules.h"
#include "state/GameTypes.h"

class GhostMovementList;
class RaceDisplay;

class GameState {
public:
    GameState() = default;
    GameState(const GameState&) = default;
    virtual ~GameState();

    // The game of this thread, or null when none runs.
    static GameState* Current() { return current_; }

    bool isLoaded = false;  // every car of the level being started stands
    // The content file of the level or a car that could not be built for the run being
    // loaded; empty while all goes well.
    std::string loadFailure;
    bool pauseOn = false;
    bool gameRunning = false;
    int currentLevel = 1;
    int selectableLevels = 1;
    int totalLevels = rules::kLevels;
    bool done = false;
    int totalBots = rules::kBots;
    int totalCars = rules::kCars;
    std::vector<std::int32_t> ownedCars;
    int currentCar = 1;
    int garageSelectedCar = 1;
    int moneyUnlockCar = rules::kCarPrice;
    engine::Int32Grid moneyUnlockUpgrade;  // [kind, step]: 4 x 3
    engine::Int32Grid unlockedUpgrades;    // [car - 1, kind]: 9 x 4, levels 0 to 3
    std::vector<int> carStatsPower;
    std::vector<int> carStatsSpeed;
    std::vector<int> carStatsNitro;
    std::vector<int> carStatsCoolness;
    gameModes gameMode = gameModes::Race;
    int score = 0;
    int bestScore = 0;
    float runTime = 0;
    float bestRunTime = 0;
    int playerPlace = 0;
    int totalMoney = 0;
    int moneyGainedCoins = 0;
    int moneyGainedStunts = 0;
    bool death = false;
    std::vector<std::shared_ptr<GhostMovementList>> listMovementTime;   // index: level - 1
    std::vector<std::shared_ptr<GhostMovementList>> listMovementScore;  // index: level - 1
    int lastCurrentLevel = 1;
    float carPosition = 0;
    // The cars of the level being played; set by the level flow, read by tools and drivers.
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> playerGhost;

    int getLevelScore();
    void setGameRunning(bool val) { gameRunning = val; }
    bool isGamePaused() const { return pauseOn; }
    bool isGameRunning() const { return !gameOver && !levelPass && !pauseOn && gameRunning; }
    bool isGameEnded() const { return gameOver || levelPass || abandoned; }
    // Level L is completed once the next one is unlocked, or when it is the last and was won.
    bool isLevelCompleted(int level) const;

    // --- requests to the level flow ---
    // Start-up is over: music on, then the title screen.
    virtual void Init() = 0;
    // A button's command (null: a click on nothing that has a name).
    virtual void OnClickBtnName(const std::optional<std::string>& name) = 0;
    // The level or a car could not be built: the run is dropped and the player is back on the
    // title screen, told which file failed.
    virtual void LoadFailed(const std::string& file) = 0;
    // The run is won or lost; the results show after the delay in seconds.
    virtual void LevelPass(float delay) = 0;
    virtual void GameOver(float delay) = 0;
    // The menus' click.
    virtual void PlayClickSound() = 0;
    // The race display, while there is one.
    virtual RaceDisplay* raceDisplay() const = 0;

protected:
    // Makes this the game of the calling thread (null: none).
    static void SetCurrent(GameState* state);

    int levelScoreGain = rules::kLevelPrize;
    bool abandoned = false;
    bool levelPass = false;
    bool gameOver = false;

private:
    // Read in place by Current(): the car behaviours ask for it on every frame and step.
    static inline constinit thread_local GameState* current_ = nullptr;
};
