#include "vehicle/PadRumble.h"

#include <algorithm>

#include "engine/core/EventLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "state/GameEvents.h"
#include "state/GameState.h"
#include "vehicle/CarController.h"

PadRumble::PadRumble(engine::Input& input) : input_(input) {}

void PadRumble::Rumble(const char* why, float low, float high, int ms) {
    if (input_.Rumble(low, high, ms)) engine::EventLog::Emit(events::Rumble, {{"why", why}, {"low", low}, {"high", high}, {"ms", ms}});
}

void PadRumble::EndFrame() {
    GameState* gc = GameState::Current();
    engine::GameObject* player = gc ? gc->player.get() : nullptr;
    // The controller found on the player's object is kept while that object is the player and
    // the controller lives: a new player object (a new race) or its end looks it up again.
    CarController* cc = player && car_ && &car_->gameObject() == player ? car_.get()
                        : player                                      ? player->GetComponent<CarController>()
                                                                      : nullptr;
    if (cc != car_.get()) {
        // A new race: start from the car as it stands.
        car_ = cc;
        wasInAir_ = cc && cc->playerisInAir;
        bodyDown_ = cc && cc->playerIsGrounded;
        dead_ = false;
        airSince_ = engine::Time::time();
    }
    if (!cc || !gc->isGameRunning()) return;
    const double now = engine::Time::time();
    if (cc->playerisInAir && !wasInAir_) airSince_ = now;
    if (!cc->playerisInAir && wasInAir_ && now - airSince_ >= kMinAirSeconds) {
        const float hard = float(std::min(1.0, (now - airSince_) / 2.0));
        Rumble("landing", 0.3f + 0.5f * hard, 0.2f + 0.4f * hard, 120 + int(180 * hard));
    }
    if (cc->playerIsGrounded && !bodyDown_) Rumble("crash", 0.9f, 0.7f, 250);
    if (gc->death && !dead_) Rumble("death", 1.f, 1.f, 450);
    wasInAir_ = cc->playerisInAir;
    bodyDown_ = cc->playerIsGrounded;
    dead_ = gc->death;
}
