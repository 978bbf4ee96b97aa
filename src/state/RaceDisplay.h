// What the race's behaviours show on the race display, without knowing it: the nitro gauge,
// the stunt announcement, the cars' places on the position bar, the driving controls' presses.
// The race display implements it; the game state hands it out while a race display exists.
#pragma once

#include <string>

namespace engine {
class Button;
}

class RaceDisplay {
public:
    virtual ~RaceDisplay() = default;

    // Starts the countdown: the level stands and the loading overlay fades.
    virtual void StartGame() = 0;
    // Seconds of the start countdown ("3", "2", "1", "GO").
    virtual int countdownSeconds() const = 0;
    // The player's nitro: the gauge's full value, then the amount shown.
    virtual void SetNitroMax(float max) = 0;
    virtual void SetNitro(float amount) = 0;
    // Announces a stunt ("FRONTFLIP!").
    virtual void ShowTrickText(const std::string& text) = 0;
    // A car's progress along the road (0 to 1) by its slot; a slot outside the bar writes nothing.
    virtual void SetPlaceBarDotPos(int slot, float progress) = 0;
    // A driving control was pressed or released: passed to the player car's input.
    virtual void OnButtonDown(engine::Button* button) = 0;
    virtual void OnButtonUp(engine::Button* button) = 0;
};
