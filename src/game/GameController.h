// The level flow: the long-lived owner of the game's state (state/GameState.h) and of the
// screens; it runs the screen flow, the named menu commands, pause and focus, and a level
// attempt from start to results.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Vector.h"
#include "engine/storage/NrbfFile.h"
#include "engine/storage/NrbfInt32Grid.h"
#include "engine/storage/NrbfValue.h"
#include "ghost/GhostMovementList.h"
#include "state/GameState.h"

class GameScreen;

class GameController : public engine::ComponentOf<GameController, engine::Behaviour>, public GameState {
public:
    ENGINE_COMPONENT(GameController)

    static thread_local engine::Ref<GameController> instance;  // one game per thread (simulations run several)

    std::vector<engine::Ref<engine::GameObject>> screens;
    engine::Ref<engine::GameObject> loadingScreen;
    std::vector<std::shared_ptr<engine::AudioClip>> sounds;
    engine::Ref<GameScreen> gameScreen;

    // --- state and start-up ---
    void InitiateOnce(bool firstTime);
    void InitiateEveryTime();
    // Music on, then the title screen (called by the start-up preloader).
    void Init() override;
    RaceDisplay* raceDisplay() const override;
    void PlayClickSound() override;

    // --- screens and commands ---
    // Shows a screen (by its name in state/ScreenNames.h), hiding the others first when asked;
    // the screen's behaviour, if it has one, is told once it is shown.
    void ShowScreen(const std::string& val, bool hide);
    void HideScreens();
    void HideScreen(const std::string& val);
    engine::GameObject* GetScreen(std::string_view val) const;
    void OnClickBtn(engine::GameObject* val);
    void OnClickBtnName(const std::optional<std::string>& name) override;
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
    void LoadFailed(const std::string& file) override;
    void LevelPass(float delay) override;
    void GameOver(float delay) override;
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
        return engine::NrbfFile::SaveStream(filename, data.ToStream());
    }
    // The object stored under that name, or null when there is none, it cannot be read or it
    // holds something else.
    template <class T = GhostMovementList>
    static std::shared_ptr<T> Load(const std::string& filename) {
        const auto bytes = engine::NrbfFile::Read(filename, kMaxDataFileBytes);
        if (!bytes) return nullptr;
        std::string why;
        auto object = T::FromStream(*bytes, &why);
        if (!object) engine::Log::Debug(filename, ": ", why);
        return object;
    }
    // A half-hour run sampled as often as the recorder can is well under a megabyte.
    static constexpr std::uintmax_t kMaxDataFileBytes = 16u << 20;

    // --- engine hooks ---
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    ENGINE_FIELDS

private:
    void LoadStoredProgress();
    void StopRecording(bool reachedFinish);
    // Hides a shown screen, after its behaviour has left it.
    void Hide(engine::GameObject& screen);

    int pressHandler_ = 0;  // the input's press subscription: it wakes Update
    float exitButtonTime = 0;
    int botNr = 0;
    int waitCount = 0;
    float timeScale = 1;
    bool noFocus = false;

    bool toldSavesFail_ = false;  // the player hears once that progress cannot be saved
    // unlockedUpgrades as a save last encoded it, and the bytes: the next save encodes the grid
    // again only when it differs from this one (a save comes with every screen change).
    engine::Int32Grid encodedUpgrades_;
    std::optional<std::vector<std::uint8_t>> upgradeBytes_;
    int sceneLoadedHandler_ = 0;
    int focusHandler_ = 0;
};
