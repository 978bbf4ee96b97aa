// One mode card of the mode screen (Race, Time, Score). Race is always open; Time and Score
// open once the current level is completed. A press selects an open mode; the selected mode's
// highlight is tinted every frame.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

class GameModeButton : public engine::ComponentOf<GameModeButton, engine::Behaviour> {
public:
    ENGINE_COMPONENT(GameModeButton)

    GameModeButton() = default;
    GameModeButton(const GameModeButton& o)
        : ComponentOf(o), normal(o.normal), selected(o.selected), nr(o.nr) {}

    engine::Ref<engine::GameObject> iconImg;  // shown while the mode is open
    engine::Ref<engine::GameObject> lockImg;  // shown while it is closed
    engine::Ref<engine::Image> selectedImg;   // the highlight
    engine::Color normal = engine::Color::White();
    engine::Color selected = engine::Color::White();
    int nr = 0;  // 1 Race, 2 Time, 3 Score; read from the name ("GameMode2Button") when 0

    void OnClick();

    // Whether the mode is open: Race always, the others on a completed current level.
    bool IsOpen() const;
    // The mode number, parsed from the object's name on first need; 0 when it has none.
    int ModeNumber();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    ENGINE_FIELDS

private:
    int listener_ = 0;
};
