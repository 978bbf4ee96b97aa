#include "vehicle/CarStabilizeRotation.h"

#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "state/GameState.h"
#include "vehicle/CarController.h"

void CarStabilizeRotation::Start() {
    carController = gameObject().GetComponent<CarController>();
    if (carController && carController->carType == carTypes::Player) return SetEnabled(false);
    if (carController) carController->WakeWhenFlying(*this);
}

void CarStabilizeRotation::Update() {
    // The flags first: a car on the ground (most frames) needs no look at its body.
    CarController* cc = carController.get();
    if (!cc) return;
    if (!cc->playerisInAir || cc->playerIsGrounded) {
        // Rest until the controller finds the car flying, once it has looked at the ground in
        // this frame (before it does, or if it stops looking, what it last found may be changed
        // by others).
        if (cc->CheckedGroundThisFrame() && cc->WakesWhenFlying(*this)) RestUpdate();
        return;
    }
    engine::Rigidbody2D* body = cc->car_body.get();
    GameState* gc = GameState::Current();
    if (!body || !gc || !gc->isGameRunning()) return;
    const float raw = body->rotation();
    rotationOnZ = engine::WrapAngle180(raw);
    // Removes the step-length fraction of the tilt each frame (2 % at a 0.02 s step).
    body->MoveRotation(raw + -rotationOnZ * engine::Time::fixedDeltaTime());
}

template <class V>
void CarStabilizeRotation::Describe(V& v) {
    v.State("carController", carController)
     .State("rotationOnZ", rotationOnZ);
}
ENGINE_FIELDS_OF(CarStabilizeRotation)

