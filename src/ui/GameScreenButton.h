// One car card of the garage: the car's picture, its stock and upgraded statistics, and either
// "OWNED" or its price with a lock and a buy button. It refreshes itself whenever it is shown.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class GameScreenButton : public engine::ComponentOf<GameScreenButton, engine::Behaviour> {
public:
    ENGINE_COMPONENT(GameScreenButton)

    GameScreenButton() = default;
    GameScreenButton(const GameScreenButton& o) : ComponentOf(o), nr(o.nr) {}

    std::vector<engine::Ref<engine::Image>> parts;  // white while owned, grey while locked
    std::vector<engine::Ref<engine::Slider>> stockStats;    // power, speed, nitro, coolness
    std::vector<engine::Ref<engine::Slider>> upgradeStats;  // the same with the car's upgrades
    engine::Ref<engine::GameObject> lockImg;  // shown while the car is not owned
    engine::Ref<engine::Text> lockTxt;        // "OWNED" or the price
    int nr = 0;  // the car number; read from the object's name ("Car7") when 0

    // Buys this card's car, if it is not owned and the money is there.
    void OnClickBtn();

    // The card's car number, parsed from the object's name on first need; 0 when it has none.
    int CarNumber();

    void OnEnable() override;
    ENGINE_FIELDS

private:
    void Refresh();
    void ShowOwned(bool owned, int price);
};
