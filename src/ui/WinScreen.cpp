#include "ui/WinScreen.h"

#include "engine/core/FieldDescription.h"
#include "state/GameState.h"
#include "ui/ResultText.h"

void WinScreen::Update() {
    GameState* gc = GameState::Current();
    if (!gc) return;
    if (moneyTxt) moneyTxt->text = "Money $" + std::to_string(gc->totalMoney);
    // A won time or score run shows the same comparison as a lost one, so no row stays empty.
    std::string text = menu::Summary(*gc, timeSpan);
    if (infoTxt && !text.empty()) infoTxt->text = std::move(text);
}

template <class V>
void WinScreen::Describe(V& v) {
    v.Show("infoTxt", [&] { return infoTxt ? infoTxt->text : std::string(); })
     .Show("money", [&] { return moneyTxt ? moneyTxt->text : std::string(); });
}
ENGINE_FIELDS_OF(WinScreen)
