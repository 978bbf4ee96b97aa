#include "vehicle/CarStabilizeRotation.h"

#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "state/GameState.h"
#include "vehicle/CarController.h"

void CarStabilizeRotation::Start() {
    carController = gameObject().GetComponent<CarController>();
    if (carController && carController->carType == carTypes::Player) SetEnabled(false);
}

void CarStabilizeRotation::Update() {
    // The flags first: a car on the ground (most frames) needs no look at its body.
    CarController* cc = carController.get();
    if (!cc || !cc->playerisInAir || cc->playerIsGrounded) return;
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

