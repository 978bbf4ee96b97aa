/*
 * Turns pad changes into a pause and a notice; the callback captures this, so the destructor
 * unsubscribes, and the Input must outlive the object.
 */
#include "game/PadConnection.h"

#include "engine/core/EventLog.h"
#include "engine/platform/Input.h"
#include "engine/platform/OsServices.h"
#include "game/GameController.h"
#include "state/GameEvents.h"
#include "state/ScreenNames.h"

namespace game {

PadConnection::PadConnection(engine::Input& input) : input_(input) {
    subscription_ = input_.SubscribePads([this](bool connected, const std::string& model) { Changed(connected, model); });
}

PadConnection::~PadConnection() { input_.UnsubscribePads(subscription_); }

void PadConnection::Changed(bool connected, const std::string& model) {
    GameController* gc = GameController::instance.get();
    // Worked out before the command runs, because pausing sets pauseOn and the event and notice
    // below still need the earlier answer. With no controller it is false.
    const bool racing = gc && gc->gameRunning && !gc->pauseOn && !gc->isGameEnded();
    if (racing) gc->OnClickBtnName(std::string(command::Pause));
    engine::EventLog::Emit(events::Pad, {{"connected", connected}, {"model", model}, {"paused", racing}});
    std::string text = (connected ? "Game pad connected: " : "Game pad disconnected: ") + model;
    if (racing) text += " - race paused";
    if (auto* os = engine::OsServices::Current()) os->ShowToast(text);
}

}  // namespace game
