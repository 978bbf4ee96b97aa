// The driver of a car: for the player's car it turns the held driving buttons (touch controls,
// keyboard, game pad or an autopilot, all through the same named buttons) into the drive and
// tilt commands and the nitro request, and cross-fades the engine and idle sounds; for a bot it
// holds full throttle and passes on the bot's nitro requests.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "vehicle/FadingSound.h"

class CarController;
class CarBoost;
class GameState;

// Who holds a button. A button is held while any source holds it, so releasing a key does not
// release a touch button held at the same time.
enum class InputSource : std::int32_t { Touch = 0, Keyboard = 1, GamePad = 2, Autopilot = 3 };

class CarInput : public engine::ComponentOf<CarInput, engine::Behaviour> {
public:
    ENGINE_COMPONENT(CarInput)

    // The five driving buttons of the race display, and the brake key (the space bar).
    static constexpr std::string_view kAccel = "accelButton";
    static constexpr std::string_view kBrake = "brakeButton";
    static constexpr std::string_view kLeft = "leftButton";
    static constexpr std::string_view kRight = "rightButton";
    static constexpr std::string_view kNitro = "nitroButton";
    static constexpr std::string_view kBrakeKey = "brakeKey";

    // Read first on every frame (all a bot reads while the race runs), together after the base.
    engine::Ref<CarController> carController;
    engine::Ref<CarBoost> carBoost;
    engine::Ref<FadingSound> engineSound;  // faded in while the throttle is held
    engine::Ref<FadingSound> idleSound;    // faded in while it is released
    bool accOn = false;                    // the engine sound is the active one
    bool idleOn = false;                   // the idle sound is the active one
    int rotationPower = 1000;              // tilt torque on one wheel or lying on the body (scaled at set-up)
    int rotationPower2 = 400;              // tilt torque on both wheels (scaled at set-up)
    int airRotationPower = 700;            // tilt torque in the air, once the tilt is fully in
    float airTiltRamp = 0;                 // seconds a tilt held in the air takes to reach airRotationPower
                                           // (0: at once); a short tap then only corrects the pitch
    int carNr = 0;                         // the player's car model, taken at set-up
    float airTiltHeld = 0;                 // seconds the current tilt has been held in the air
    bool accBtn = false;
    bool brkBtn = false;
    bool leftBtn = false;
    bool rightBtn = false;
    bool nitroBtn = false;
    // How far the pedal that drives is pressed (0..1): an analog trigger when only the pad
    // drives, else 1 (keys and touch buttons are all or nothing).
    float pedal = 1;
    static constexpr float kPedalDeadZone = 0.05f;

    // The race display's button relay: press (true) or release (false) of the button object
    // with that name. Other names change nothing.
    void OnClick(std::string_view name, bool val);

    // The buttons by number, in the order of the names above.
    enum Button { Accel, Brake, Left, Right, Nitro, BrakeKey, ButtonCount };

    // Holds or releases a named button (one of the five, or kBrakeKey) for one source.
    void SetButton(std::string_view name, bool held, InputSource source = InputSource::Autopilot);
    // The same by number (an autopilot sets all five every frame); a number outside the
    // buttons changes nothing.
    void SetButton(Button button, bool held, InputSource source = InputSource::Autopilot) {
        Hold(button, source, held);
    }
    bool GetButton(std::string_view name) const;

    // Read the keyboard and game pad on the player's car (off: only touch and code drive it).
    bool readDevices = true;
    // Called every frame on the player's car, before the buttons are read: an autopilot holds
    // and releases buttons here through SetButton(..., InputSource::Autopilot).
    std::function<void(CarInput&)> autopilot;

    // Input first, then the nitro, on every car.
    int ExecutionOrder() const override { return -2; }
    void Start() override;
    void Update() override;
    ENGINE_FIELDS

    // A bot's input does nothing that anyone but its own car's nitro reads before the nitro's
    // turn (order -1, after -2): it holds full throttle and passes on the bot's nitro timing,
    // or silences its sounds once the race is over. So after its first frame it rests and the
    // nitro on its object (CarBoost) does its frames, first thing in its own Update: a bot's
    // input costs no call a frame. TakeBackFrames: the nitro stops doing them.
    void TakeBackFrames();
    // The race is over: both sounds fade out.
    void Silence();
    void OnEnable() override;
    void OnDisable() override;

private:
    void BotFrame(CarController& cc, const GameState& gc);
    void HandFramesToNitro();
    CarBoost* HandedTo() const;  // the nitro doing this input's frames, if any
    static int ButtonIndex(std::string_view name);
    void Hold(int button, InputSource source, bool held);
    void ReadDevices();
    void SyncFlags();

    std::array<std::uint8_t, ButtonCount> holders_{};  // one bit per InputSource
};
