// The in-race display: level, money and clock labels, the start countdown that sets the game
// running at "GO", the race clock (paused and resumed with the game), the position bar's data
// and the group of on-screen driving controls.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

class GameScreen : public engine::ComponentOf<GameScreen, engine::Behaviour> {
public:
    ENGINE_COMPONENT(GameScreen)

    engine::Ref<engine::Text> levelTxt;
    engine::Ref<engine::Text> timeTxt;
    engine::Ref<engine::Text> scoreTxt;
    engine::Ref<engine::Text> trickTxt;
    engine::Ref<engine::GameObject> placeBar;  // child 0: the track, child 1: the car dots
    engine::Ref<engine::Text> countDownTxt;
    int countSeconds = 3;
    // Progress of each car along the road (0 to 1), by its slot.
    std::vector<float> placeBarDotPos;
    float levelDuration = 0;  // seconds; 0: the clock counts up
    engine::Ref<engine::GameObject> mobileControls;
    // The player car's input component, once the car exists.
    engine::Ref<engine::Component> ci;

    // Starts the countdown "3", "2", "1", "GO".
    void StartGame();
    // Stops the clock and hands its value to the game state's run time.
    void PauseTimer();
    // Runs the clock on without counting the pause.
    void ResumeTimer();
    void StartTimer();
    void ResetTimer();
    // A car's progress; a slot outside the bar (a ghost's, outside a race) writes nothing.
    void SetPlaceBarDotPos(int slot, float progress);

    float gameTime() const { return gameTime_; }
    bool timerRunning() const { return timerRunning_; }
    int count() const { return count_; }

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void ListFields(engine::Fields& f) const override;

private:
    void CountdownStep();
    void UpdateClock();
    std::string ClockText(double seconds) const;

    long long timeSpanMs_ = 0;
    double startTime_ = 0;
    float gameTime_ = 0;
    double startPausedTime_ = 0;
    float pausedTime_ = 0;
    bool timerRunning_ = false;
    int count_ = 0;
    float placeBarSize_ = 0;
    engine::Ref<engine::GameObject> placeBarDots_;
};
