/*
 * Each frame adds the change of the body's angle to a running count, and a count past 330 either
 * way pays out and starts again. The adding goes on outside flights too, but take-off resets the
 * count, so only airborne turning earns money. It relies on the controller's playerisInAir flag
 * and on the body link its Start makes.
 */
#include "vehicle/CarFlipDetect.h"

#include "engine/core/FieldDescription.h"
#include "state/Money.h"

#include <cmath>

#include "engine/core/EventLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector.h"
#include "engine/physics/Rigidbody2D.h"
#include "state/GameEvents.h"
#include "state/GameState.h"
#include "state/RaceDisplay.h"
#include "vehicle/CarController.h"

namespace {

// b - a brought into (-180, 180].
float SignedDifference(float a, float b) {
    // Takes the short way round: from 350 to 10 is 20, not -340.
    float d = engine::Fmod360(b - a);
    if (d > 180) d -= 360;
    else if (d <= -180) d += 360;
    return d;
}

}  // namespace

void CarFlipDetect::Start() {
    carController = gameObject().GetComponent<CarController>();
    if (carController && carController->carType == carTypes::Bot) SetEnabled(false);
}

void CarFlipDetect::Update() {
    CarController* cc = carController.get();
    const engine::Rigidbody2D* body = cc ? cc->car_body.get() : nullptr;
    GameState* gc = GameState::Current();
    if (!body || !gc || !gc->isGameRunning()) return;
    const float raw = body->rotation();

    if (!cc->playerisInAir) {
        checkForFlips = false;
    } else if (!checkForFlips) {
        checkForFlips = true;
        rotationOnZ = 0;
        // Nose up by 30 at take-off starts the count at -30, so a front flip needs just over 360
        // degrees of turning and a back flip just over 300.
        const float z = raw > 180 ? raw - 360 : raw;
        // Count from level flight, not from the take-off angle.
        if ((0 < z && z < 90) || (-90 < z && z < 0)) rotationOnZ = -z;
    }

    // A flip pays 30 degrees short of a full count, and the restart from 0 lets one flight earn
    // several.
    if (rotationOnZ > 330) {
        rotationOnZ = 0;
        if (checkForFlips) Pay("FRONTFLIP!");
    } else if (rotationOnZ < -330) {
        rotationOnZ = 0;
        if (checkForFlips) Pay("BACKFLIP!");
    }

    // Clockwise turns (the angle falling) count positive.
    rotationOnZ = rotationOnZ + SignedDifference(raw, lastFrameAngle);
    lastFrameAngle = raw;
}

void CarFlipDetect::Pay(const std::string& text) {
    GameState* gc = GameState::Current();
    if (!gc) return;
    gc->moneyGainedStunts = game::AddMoney(gc->moneyGainedStunts, pointsToAdd);
    gc->totalMoney = game::AddMoney(gc->totalMoney, pointsToAdd);
    if (RaceDisplay* display = gc->raceDisplay()) display->ShowTrickText(text);
    engine::EventLog::Emit(events::Flip, {{"text", text}, {"totalMoney", gc->totalMoney}});
}

template <class V>
void CarFlipDetect::Describe(V& v) {
    v.Setting("pointsToAdd", pointsToAdd)
     .State("carController", carController)
     .State("checkForFlips", checkForFlips)
     .State("rotationOnZ", rotationOnZ)
     .State("lastFrameAngle", lastFrameAngle);
}
ENGINE_FIELDS_OF(CarFlipDetect)

