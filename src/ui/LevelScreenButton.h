// One level button of the level screen: the level's number while it is open, a lock while it
// is not; the current level's number is tinted. A press on an open level starts it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

class LevelScreenButton : public engine::ComponentOf<LevelScreenButton, engine::Behaviour> {
public:
    ENGINE_COMPONENT(LevelScreenButton)

    LevelScreenButton() = default;
    LevelScreenButton(const LevelScreenButton& o)
        : ComponentOf(o), normal(o.normal), selected(o.selected), nr(o.nr) {}

    engine::Ref<engine::GameObject> lockImg;  // shown while the level is closed
    engine::Ref<engine::Text> levelTxt;       // the level number, while it is open
    engine::Color normal = engine::Color::White();
    engine::Color selected = engine::Color::White();
    // The level, 1 to 30; when 0 it is read from the names: page p ("Page2") and position n on
    // the page ("Level3Button") give n + 6p - 6.
    int nr = 0;

    void OnClick();
    int LevelNumber();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    ENGINE_FIELDS

private:
    int listener_ = 0;
};
