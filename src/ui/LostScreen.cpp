#include "ui/LostScreen.h"

#include "engine/core/Fields.h"
#include "state/GameState.h"
#include "ui/ResultText.h"

void LostScreen::Update() {
    GameState* gc = GameState::Current();
    if (!gc) return;
    if (moneyTxt) moneyTxt->text = "Money $" + std::to_string(gc->totalMoney);
    std::string text = menu::Summary(*gc, timeSpan);
    if (infoTxt && !text.empty()) infoTxt->text = std::move(text);
}

void LostScreen::ListFields(engine::Fields& f) const {
    f("infoTxt", infoTxt ? infoTxt->text : std::string())("money", moneyTxt ? moneyTxt->text : std::string());
}
