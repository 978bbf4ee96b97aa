/*
 * Gathers button states from touch, keyboard and pad, and turns them each frame into the
 * controller's direction, throttle and rotation and the nitro's boostEnable. A button stays
 * pressed until the last source holding it lets go. A bot's frame uses no buttons: it drives
 * forward, copies the controller's boost to the nitro, and is then handed to CarBoost while this
 * input rests. Start has to link the controller first, since Update does nothing without it.
 */
#include "vehicle/CarInput.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "state/GameBindings.h"
#include "state/GameRules.h"
#include "state/GameState.h"
#include "vehicle/CarBoost.h"
#include "vehicle/CarController.h"

namespace {

// Nearest integer, halves to the even neighbour.
int RoundEven(float v) { return int(std::nearbyint(v)); }

}  // namespace

int CarInput::ButtonIndex(std::string_view name) {
    if (name == kAccel) return Accel;
    if (name == kBrake) return Brake;
    if (name == kLeft) return Left;
    if (name == kRight) return Right;
    if (name == kNitro) return Nitro;
    if (name == kBrakeKey) return BrakeKey;
    return -1;
}

void CarInput::Hold(int button, InputSource source, bool held) {
    if (button < 0 || button >= ButtonCount) return;
    // Each source owns one bit of the button's mask. With touch and keyboard both on the
    // accelerator, releasing the key clears only its bit and accBtn stays true.
    const auto bit = std::uint8_t(1u << unsigned(source));
    const std::uint8_t before = holders_[size_t(button)];
    const std::uint8_t after = held ? std::uint8_t(before | bit) : std::uint8_t(before & ~bit);
    if (after == before) return;
    holders_[size_t(button)] = after;
    const bool on = after != 0;
    switch (button) {
        case Accel: accBtn = on; break;
        case Brake: brkBtn = on; break;
        case Left: leftBtn = on; break;
        case Right: rightBtn = on; break;
        case Nitro: nitroBtn = on; break;
        default: break;  // the brake key has no button flag: it is read from holders_
    }
}

void CarInput::OnClick(std::string_view name, bool val) {
    const int b = ButtonIndex(name);
    // The brake key is not a display button.
    if (b < 0 || b == BrakeKey) return;
    Hold(b, InputSource::Touch, val);
}

void CarInput::SetButton(std::string_view name, bool held, InputSource source) { Hold(ButtonIndex(name), source, held); }

bool CarInput::GetButton(std::string_view name) const {
    switch (ButtonIndex(name)) {
        case Accel: return accBtn;
        case Brake: return brkBtn;
        case Left: return leftBtn;
        case Right: return rightBtn;
        case Nitro: return nitroBtn;
        case BrakeKey: return holders_[BrakeKey] != 0;
        default: return false;
    }
}

void CarInput::ReadDevices() {
    const engine::Input* in = engine::Input::Current();
    if (!in) return;
    using Device = engine::Input::Device;
    constexpr std::pair<int, std::string_view> kActions[] = {
        {Accel, action::Throttle}, {Brake, action::Brake},  {Left, action::TiltBack},
        {Right, action::TiltForward}, {Nitro, action::Nitro}, {BrakeKey, action::HandBrake}};
    for (auto [button, name] : kActions) {
        Hold(button, InputSource::Keyboard, in->GetAction(name, Device::Keys));
        // The pad's pedals are left to the analog reading below; a digital result here would write
        // the same source bit.
        if (button == Accel || button == Brake) continue;
        Hold(button, InputSource::GamePad, in->GetAction(name, Device::Pad));
    }
    // The pedals are analog on a pad: a trigger pressed a little drives a little.
    const float accel = in->GetActionValue(action::Throttle, Device::Pad);
    const float brake = in->GetActionValue(action::Brake, Device::Pad);
    Hold(Accel, InputSource::GamePad, accel > kPedalDeadZone);
    Hold(Brake, InputSource::GamePad, brake > kPedalDeadZone);
    const auto padOnly = [&](int b) { return holders_[size_t(b)] == (1u << unsigned(InputSource::GamePad)); };
    // A trigger sets the strength only when nothing else holds that pedal: 0.3 on the pad alone
    // gives 0.3, with a key held as well it gives 1. The accelerator wins over the brake.
    if (accBtn) pedal = padOnly(Accel) ? accel : 1.f;
    else pedal = brkBtn && padOnly(Brake) ? brake : 1.f;
}

void CarInput::Start() {
    carController = gameObject().GetComponent<CarController>();
    carBoost = gameObject().GetComponent<CarBoost>();
    GameState* gc = GameState::Current();
    if (gc) carNr = gc->currentCar;

    // Only the player's car starts the idle sound; idleOn then tells Update that it is already
    // playing.
    if (carController && carController->carType == carTypes::Player && !idleOn) {
        idleOn = true;
        if (idleSound) idleSound->Play();
    }

    if (!gc || gc->totalCars <= 0) return;
    const int i = carNr - 1;
    if (i < 0 || size_t(i) >= gc->carStatsCoolness.size()) return;
    const int C = gc->carStatsCoolness[size_t(i)];
    const int Ua = gc->unlockedUpgrades.At(i, 3);
    const float coolness = float(C) + rules::UpgradeGain(Ua, C, carNr, gc->totalCars);
    // Scales the template powers in place, so it must run once: 200 at a coolness of 75 becomes
    // 150. airRotationPower is not affected by coolness.
    rotationPower = RoundEven(float(rotationPower) * coolness * 0.01f);
    rotationPower2 = RoundEven(float(rotationPower2) * coolness * 0.01f);
}

void CarInput::Silence() {
    // Clearing both flags makes the next running frame of a player's car with accelerator and
    // brake released, or with the accelerator pressed, start its sound afresh.
    accOn = idleOn = false;
    if (idleSound) idleSound->Stop();
    if (engineSound) engineSound->Stop();
}

void CarInput::BotFrame(CarController& cc, const GameState& gc) {
    if (gc.isGameEnded()) Silence();
    if (!gc.isGameRunning()) return;
    cc.direction = 1;
    // The controller decides on its physics steps when a bot boosts; this only passes the decision
    // on.
    if (CarBoost* nitro = carBoost.get()) nitro->boostEnable = cc.boost;
}

void CarInput::HandFramesToNitro() {
    // Only to a running nitro on this object, which is called whenever this input would be (it
    // dies with it) and takes its frames back when it stops running (CarBoost::OnDisable), and
    // only while both drive the same controller. The links are the ones Start made; they are
    // not looked at again.
    CarBoost* nitro = carBoost.get();
    if (!nitro || &nitro->gameObject() != &gameObject() || !nitro->isActiveAndEnabled() || !nitro->started()) return;
    if (nitro->carController.get() != carController.get()) return;
    if (nitro->handed_.active) return;  // it does another input's frames
    nitro->handedInput_.ref = this;
    nitro->handed_.active = true;
    nitro->handed_.fresh = true;  // this frame has run
    nitro->handed_.inputRuns = true;
    // Comes last, once the nitro is marked as doing these frames; TakeBackFrames is what wakes
    // this input again.
    RestUpdate();
}

// Gives the nitro only while it runs this very input's frames, so switching an input that never
// handed over on or off leaves the nitro's record alone.
CarBoost* CarInput::HandedTo() const {
    CarBoost* nitro = carBoost.get();
    return nitro && nitro->handed_.active && nitro->handedInput_.ref.get() == this ? nitro : nullptr;
}

void CarInput::OnEnable() {
    if (CarBoost* nitro = HandedTo()) nitro->handed_.inputRuns = true;
}

void CarInput::OnDisable() {
    // Resting, it is left out of the pass when enabled again; its nitro goes on doing its
    // frames then.
    if (CarBoost* nitro = HandedTo()) nitro->handed_.inputRuns = false;
}

void CarInput::TakeBackFrames() { WakeUpdate(); }

void CarInput::Update() {
    CarController* cc = carController.get();
    GameState* gc = GameState::Current();
    if (!cc || !gc) return;
    if (cc->carType == carTypes::Bot) {
        BotFrame(*cc, *gc);
        HandFramesToNitro();
        return;
    }
    // Both sources run before the button flags are read below, so a press made here acts in the
    // same frame.
    if (autopilot) autopilot(*this);
    if (readDevices) ReadDevices();

    if (gc->isGameEnded()) Silence();
    if (!gc->isGameRunning()) return;

    CarBoost* nitro = carBoost.get();
    cc->throttle = pedal;
    if (accBtn) {
        cc->direction = 1;
        if (!accOn) {
            accOn = true;
            idleOn = false;
            if (idleSound) idleSound->Stop();
            if (engineSound) engineSound->Play();
        }
    } else if (brkBtn) {
        // The sound flags are not touched, so whichever loop was playing goes on while the brake
        // is held.
        cc->direction = -1;  // drives the motor backward; the true brake is the brake key
    } else {
        cc->direction = 0;
        if (!idleOn) {
            accOn = false;
            idleOn = true;
            if (engineSound) engineSound->Stop();
            if (idleSound) idleSound->Play();
        }
    }
    // Comes after the pedals so that the brake key overrides them.
    if (holders_[BrakeKey] != 0) cc->direction = CarController::kBrake;

    const bool airTilt = (leftBtn || rightBtn) && cc->playerisInAir && !cc->playerisAlmostInAir && !cc->playerIsGrounded;
    // Time builds up only in clear flight with a tilt button held; landing or letting go starts it
    // again from 0.
    airTiltHeld = airTilt ? airTiltHeld + engine::Time::deltaTime() : 0.f;
    auto tilt = [&] {
        // playerisAlmostInAir outlasts the take-off, so a car last seen with one wheel raised
        // keeps this power in flight instead of the ramped one.
        if (cc->playerisAlmostInAir || cc->playerIsGrounded) return rotationPower;
        if (cc->playerisInAir) {
            // With a ramp of 0.4 seconds, 0.1 seconds of holding gives a quarter of the air power;
            // a ramp of 0 gives all of it at once.
            const float share = airTiltRamp > 0 ? std::min(1.f, airTiltHeld / airTiltRamp) : 1.f;
            return RoundEven(float(airRotationPower) * share);
        }
        return rotationPower2;
    };
    // Left is the positive, counter-clockwise torque, and it wins when both buttons are held.
    if (leftBtn) cc->rotation = tilt();
    else if (rightBtn) cc->rotation = -tilt();
    else cc->rotation = 0;

    if (nitro) nitro->boostEnable = nitroBtn;
}

template <class V>
void CarInput::Describe(V& v) {
    v.Setting("engineSound", engineSound)
     .Setting("idleSound", idleSound)
     .State("accOn", accOn)
     .State("idleOn", idleOn)
     .Setting("rotationPower", rotationPower)
     .Setting("rotationPower2", rotationPower2)
     .State("carNr", carNr)
     .Setting("airRotationPower", airRotationPower)
     .Setting("airTiltRamp", airTiltRamp)
     .State("airTiltHeld", airTiltHeld)
     .State("carController", carController)
     .State("carBoost", carBoost)
     .State("accBtn", accBtn)
     .State("brkBtn", brkBtn)
     .State("leftBtn", leftBtn)
     .State("rightBtn", rightBtn)
     .State("nitroBtn", nitroBtn)
     .State("pedal", pedal)
     .Show("brakeKey", [&] { return holders_[BrakeKey] != 0; })
     .Setting("readDevices", readDevices)
     .Show("autopilot", [&] { return bool(autopilot); });
}
ENGINE_FIELDS_OF(CarInput)

