/*
 * Ties a menu card to one game mode and writes the chosen mode into the shared GameState. Enabling
 * the card resolves its number and shows its icon or lock; a press stores the mode if it is open.
 * Update reads the mode back each frame, so cards need no link to one another to move the
 * highlight.
 */
#include "ui/GameModeButton.h"

#include <string>

#include "engine/core/EventLog.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "state/GameEvents.h"
#include "state/GameState.h"
#include "ui/MenuRules.h"

namespace {

const char* ModeName(int nr) { return nr == 1 ? "Race" : nr == 2 ? "Time" : nr == 3 ? "Score" : "?"; }

}  // namespace

int GameModeButton::ModeNumber() {
    if (nr <= 0) {
        std::string n = menu::WithoutButton(gameObject().name);
        // "GameMode" is eight characters, so the number starts at index 8: "GameMode2" gives 2.
        nr = n.size() > 8 ? menu::ParseNumber(std::string_view(n).substr(8)) : 0;
    }
    return nr > 0 ? nr : 0;
}

// Reads nr as it stands, so callers resolve it through ModeNumber first.
bool GameModeButton::IsOpen() const {
    if (nr == int(gameModes::Race)) return true;
    GameState* gc = GameState::Current();
    if (!gc) return false;
    // On level 3 this needs selectableLevels of at least 4. The last level has no successor to
    // unlock, so done decides there.
    return gc->selectableLevels >= gc->currentLevel + 1 || (gc->currentLevel == gc->totalLevels && gc->done);
}

void GameModeButton::Awake() {
    if (auto* button = gameObject().GetComponent<engine::Button>())
        listener_ = button->onClick.AddListener([this] { OnClick(); });
}

void GameModeButton::OnDestroy() {
    // Zero means Awake found no button and registered nothing. The listener captures this, so it
    // must not outlive the card.
    if (listener_)
        if (auto* button = gameObject().GetComponent<engine::Button>()) button->onClick.RemoveListener(listener_);
    listener_ = 0;
}

void GameModeButton::OnEnable() {
    GameState* gc = GameState::Current();
    if (!gc || ModeNumber() <= 0 || nr == int(gameModes::Race)) return;
    const bool open = IsOpen();
    if (iconImg) iconImg->SetActive(open);
    if (lockImg) lockImg->SetActive(!open);
    // A closed card puts the mode back to Race, so a locked mode does not stay selected.
    if (!open) gc->gameMode = gameModes::Race;
}

void GameModeButton::Update() {
    GameState* gc = GameState::Current();
    if (!gc || nr <= 0 || !selectedImg) return;
    selectedImg->color = nr == int(gc->gameMode) ? selected : normal;
}

void GameModeButton::OnClick() {
    GameState* gc = GameState::Current();
    if (!gc || ModeNumber() <= 0 || !IsOpen()) return;
    menu::PlayClick();
    gc->gameMode = gameModes(nr);
    engine::EventLog::Emit(events::Mode, {{"gameMode", ModeName(nr)}});
}

template <class V>
void GameModeButton::Describe(V& v) {
    v.State("nr", nr)
     .Show("open", [&] { return nr > 0 && IsOpen(); })
     .Show("selected", [&] { return GameState::Current() && nr == int(GameState::Current()->gameMode); });
}
ENGINE_FIELDS_OF(GameModeButton)
