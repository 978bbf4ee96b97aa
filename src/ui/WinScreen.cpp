#include "ui/WinScreen.h"

#include "engine/core/Fields.h"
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

void WinScreen::ListFields(engine::Fields& f) const {
    f("infoTxt", infoTxt ? infoTxt->text : std::string())("money", moneyTxt ? moneyTxt->text : std::string());
}
