// The one long-lived holder of the game's state: saved progress, the car tables, the run in
// progress and its result, the ghosts of every level and the screens; it also runs the screen
// flow, the named menu commands, pause and focus, and a level attempt from start to results.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Vector.h"
#include "engine/storage/NrbfInt32Grid.h"
#include "engine/storage/NrbfValue.h"
#include "game/GameTypes.h"
#include "state/GameRules.h"
#include "ghost/GhostMovementList.h"

class GameScreen;

class GameController : public engine::ComponentOf<GameController, engine::Behaviour> {
public:
    ENGINE_COMPONENT(GameController)

    static thread_local engine::Ref<GameController> instance;  // one game per thread (simulations run several)

    bool isLoaded = false;
    // The content file of the level or a car that could not be built for the run being
    // loaded; empty while all goes well.
    std::string loadFailure;
    std::vector<engine::Ref<engine::GameObject>> screens;
    engine::Ref<engine::GameObject> loadingScreen;
    std::vector<std::shared_ptr<engine::AudioClip>> sounds;
    engine::Ref<GameScreen> gameScreen;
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

    // --- state and start-up ---
    void InitiateOnce(bool firstTime);
    void InitiateEveryTime();
    // Music on, then the title screen (called by the start-up preloader).
    void Init();
    int getLevelScore();
    void setGameRunning(bool val) { gameRunning = val; }
    bool isGamePaused() const { return pauseOn; }
    bool isGameRunning() const { return !gameOver && !levelPass && !pauseOn && gameRunning; }
    bool isGameEnded() const { return gameOver || levelPass || abandoned; }
    // Level L is completed once the next one is unlocked, or when it is the last and was won.
    bool isLevelCompleted(int level) const;

    // --- screens and commands ---
    // Shows a screen (by its name in state/ScreenNames.h), hiding the others first when asked;
    // the screen's behaviour, if it has one, is told once it is shown.
    void ShowScreen(const std::string& val, bool hide);
    void HideScreens();
    void HideScreen(const std::string& val);
    engine::GameObject* GetScreen(const std::string& val) const;
    void OnClickBtn(engine::GameObject* val);
    void OnClickBtnName(const std::optional<std::string>& name);
    void PauseGame();
    void UnpauseGame();
    // A host's focus message: "1" is focused, any other text unfocused.
    void ApplicationFocus(const std::string& hasFocus);
    void OnApplicationFocus(bool hasFocus);

    // --- level start and end ---
    void InitiateGame(int val);
    void ResetLevel();
    void LevelWasLoaded(engine::Scene& level, engine::LoadSceneMode mode);
    engine::Routine LoadCar(std::string val, engine::Vec3 position, int carNr, carTypes type);
    void StartRecording();
    // The level or a car could not be built: the run is dropped and the player is back on the
    // title screen, told which file failed (the log says why).
    void LoadFailed(const std::string& file);
    void LevelPass(float delay);
    void GameOver(float delay);
    engine::Routine ShowResultsWait(bool win, float delay);
    void ShowResults(bool win);

    // --- progress ---
    void SaveProgress();
    void LoadProgress();

    // Stores an object (a ghost) in the data folder: written to a temporary file next to it
    // and renamed over the old one, so a crash mid-write never loses the previous file.
    // False when the file could not be written; the old file is then unchanged.
    template <class T>
    static bool Save(const std::string& filename, const T& data) {
        return WriteDataFile(filename, data.ToNrbf());
    }
    // The object stored under that name, or null when there is none, it cannot be read or it
    // holds something else.
    template <class T = GhostMovementList>
    static std::shared_ptr<T> Load(const std::string& filename) {
        auto graph = ReadDataFile(filename);
        return graph ? T::FromNrbf(*graph) : nullptr;
    }
    // Where the data folder keeps a file of that name; nothing for names that are not plain.
    static std::optional<std::filesystem::path> DataFilePath(const std::string& filename);

    // --- engine hooks ---
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void ListFields(engine::Fields& f) const override;

private:
    static bool WriteDataFile(const std::string& filename, const engine::NrbfGraph& graph);
    static std::optional<engine::NrbfGraph> ReadDataFile(const std::string& filename);
    void LoadStoredProgress();
    void StopRecording(bool reachedFinish);
    // Hides a shown screen, after its behaviour has left it.
    void Hide(engine::GameObject& screen);

    int levelScoreGain = rules::kLevelPrize;
    bool abandoned = false;
    bool levelPass = false;
    bool gameOver = false;
    float exitButtonTime = 0;
    int botNr = 0;
    int waitCount = 0;
    float timeScale = 1;
    bool noFocus = false;

    bool toldSavesFail_ = false;  // the player hears once that progress cannot be saved
    int sceneLoadedHandler_ = 0;
    int focusHandler_ = 0;
};
