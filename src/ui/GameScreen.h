// The in-race display: level, money and clock labels, the start countdown that sets the game
// running at "GO", the race clock (paused and resumed with the game, ending the run when a
// level's time limit runs out), the position bar, the nitro gauges the player's nitro fills,
// the stunt announcement, and the on-screen driving controls whose presses it relays to the
// player car's input.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "state/RaceDisplay.h"
#include "ui/LabelCache.h"
#include "vehicle/CarInput.h"

namespace engine {
class RectTransform;
}

class GameScreen : public engine::ComponentOf<GameScreen, engine::Behaviour>, public RaceDisplay {
public:
    ENGINE_COMPONENT(GameScreen)

    // A count-up clock ends the run once it passes this many seconds.
    static constexpr double kCountUpLimit = 1800;
    // The last seconds of a time limit: the clock turns this colour and ticks once a second.
    static constexpr double kWarnSeconds = 5;
    static constexpr engine::Color kWarnColor{1.f, 0.27f, 0.2f, 1.f};
    // How long "TIME UP" shows before the lost screen.
    static constexpr float kTimeUpSeconds = 1.5f;
    // How often the race's progress goes to the event log, in seconds of race.
    static constexpr float kProgressInterval = 1;

    engine::Ref<engine::Text> levelTxt;
    engine::Ref<engine::Text> timeTxt;
    engine::Ref<engine::Text> scoreTxt;
    engine::Ref<engine::Text> trickTxt;  // rests at anchored (0, kTrickRestY) between announcements
    // The stunt text's resting height over the top edge: its whole box (70 high, hung from its
    // top) is off screen there.
    static constexpr float kTrickRestY = 80;
    // Written by the player's nitro only (its maximum and value); the display never sets them.
    std::vector<engine::Ref<engine::Slider>> nitroBar;
    engine::Ref<engine::GameObject> placeBar;  // child 0: the track, child 1: the car dots
    engine::Ref<engine::Text> countDownTxt;
    int countSeconds = 3;
    // Progress of each car along the road (0 to 1), by its slot; each car writes its own.
    std::vector<float> placeBarDotPos;
    float levelDuration = 0;  // seconds; 0: the clock counts up
    engine::Ref<engine::GameObject> mobileControls;
    // The player car's input, once the car exists.
    engine::Ref<CarInput> ci;

    // Starts the countdown "3", "2", "1", "GO".
    void StartGame() override;
    int countdownSeconds() const override { return countSeconds; }
    void SetNitroMax(float max) override;
    void SetNitro(float amount) override;
    // Announces a stunt ("FRONTFLIP!", "BACKFLIP!"): it drops in, springs, and slides away.
    void ShowTrickText(const std::string& val) override;
    // Stops the clock and hands its value to the game state's run time.
    void PauseTimer();
    // Runs the clock on without counting the pause.
    void ResumeTimer();
    void StartTimer();
    void ResetTimer();
    // Moves each dot of the position bar to its car's progress (in each physics step of a race,
    // where anything can be drawn).
    void UpdateDotPosition();
    // A press or release of a driving control, passed to the player car's input by the
    // control's object name. Ignored while there is no player car.
    void OnButtonDown(engine::Button* button) override;
    void OnButtonUp(engine::Button* button) override;
    // A car's progress; a slot outside the bar (a ghost's, outside a race) writes nothing.
    void SetPlaceBarDotPos(int slot, float progress) override;

    long long timeSpanMs() const { return timeSpanMs_; }
    float gameTime() const { return gameTime_; }
    bool timerRunning() const { return timerRunning_; }
    int count() const { return count_; }
    float placeBarSize() const { return placeBarSize_; }

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    ENGINE_FIELDS

private:
    void CountdownStep();
    // shown: the label follows the clock (else it is left as it is).
    void UpdateClock(bool shown);
    void WarnNearTheLimit(double left);
    void Relay(engine::Button* button, bool down);
    void EmitProgress() const;
    std::string ClockText(double seconds) const;

    long long timeSpanMs_ = 0;
    bool clockWarned_ = false;     // the clock shows the warning colour
    engine::Color clockColor_;     // its colour before the warning
    int lastTick_ = -1;            // the whole second of the last warning tick
    double startTime_ = 0;
    float gameTime_ = 0;
    double startPausedTime_ = 0;
    float pausedTime_ = 0;
    bool timerRunning_ = false;
    int count_ = 0;
    float placeBarSize_ = 0;
    engine::Ref<engine::GameObject> placeBarDots_;
    // The rect of each dot, by its place among placeBarDots_'s children; an entry is looked up
    // again when it is gone or no longer on the child at its place.
    std::vector<engine::Ref<engine::RectTransform>> dotRects_;
    // The clock shows whole seconds (milliseconds in a Time run) of a count up or a count down.
    LabelCache<std::tuple<long long, bool, bool>> clockLabel_;
    LabelCache<int> scoreLabel_;
    engine::Vec2 dotPos_{0, 0};
    float sinceProgress_ = 0;  // race seconds since the last progress event
};
