/*
 * A car collider entering the trigger is filtered by the layer index that Start stores, then by
 * car type; a player's hit is credited, sounded, logged and ends with the coin switched off.
 */
#include "vehicle/Coin.h"

#include <utility>

#include "engine/core/FieldDescription.h"
#include "state/Money.h"

#include "audio/SoundManagerKesh.h"
#include "engine/core/EventLog.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "state/GameEvents.h"
#include "state/GameLayers.h"
#include "state/GameState.h"
#include "vehicle/CarController.h"
#include "vehicle/VehicleComponents.h"

void Coin::Start() { carLayer = layer::Car; }

void Coin::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::GameObject& o = other.gameObject();
    // The integer compare turns away other colliders before the search up the parents.
    if (o.layer != carLayer) return;
    // Any collider of the car counts, a wheel's too: the controller sits on the car above it.
    CarController* car = CarController::InParent(o);
    if (!car || car->carType != carTypes::Player) return;
    // Pays whether or not the race is running.
    GameState* gc = GameState::Current();
    if (gc) {
        // The same points go to two separate totals, so a changed payout must reach both.
        gc->moneyGainedCoins = game::AddMoney(gc->moneyGainedCoins, pointsToAdd);
        gc->totalMoney = game::AddMoney(gc->totalMoney, pointsToAdd);
    }
    if (SoundManagerKesh* sm = SoundManagerKesh::instance.get(); sm && sound) sm->PlaySfxSound(sound);
    if (engine::EventLog::Enabled()) {
        // Built after the payment, so the logged total already includes this coin; without a
        // GameState it is 0.
        nlohmann::json fields(nlohmann::json::value_t::object);
        fields["points"] = pointsToAdd;
        fields["totalMoney"] = gc ? gc->totalMoney : 0;
        engine::EventLog::Emit(events::Coin, std::move(fields));
    }
    // Nothing else here marks the coin as taken, so another collider of the same car could
    // otherwise be paid again.
    gameObject().SetActive(false);
}

template <class V>
void Coin::Describe(V& v) {
    v.Setting("pointsToAdd", pointsToAdd)
     .Setting("sound", engine::ByName(sound, "clip", vehicle::VehicleClip))
     .State("carLayer", carLayer);
}
ENGINE_FIELDS_OF(Coin)
