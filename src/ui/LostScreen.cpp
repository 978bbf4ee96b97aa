/*
 * Rewrites the money and summary labels from the GameState on each update, so they follow values
 * that change while the screen is up.
 */
#include "ui/LostScreen.h"

#include "engine/core/FieldDescription.h"
#include "state/GameState.h"
#include "ui/ResultText.h"

void LostScreen::Update() {
    GameState* gc = GameState::Current();
    if (!gc) return;
    if (moneyTxt) moneyTxt->text = "Money $" + std::to_string(gc->totalMoney);
    std::string text = menu::Summary(*gc, timeSpan);
    // An empty summary leaves the text already on the label in place.
    if (infoTxt && !text.empty()) infoTxt->text = std::move(text);
}

template <class V>
void LostScreen::Describe(V& v) {
    v.Show("infoTxt", [&] { return infoTxt ? infoTxt->text : std::string(); })
     .Show("money", [&] { return moneyTxt ? moneyTxt->text : std::string(); });
}
ENGINE_FIELDS_OF(LostScreen)
