/*
 * Ties one button to a level number and to that level's locked or open state. LevelNumber finds
 * the number from the object names and keeps it in nr; OnEnable and OnClick call it before they
 * read nr. OnEnable refreshes the look each time the button is enabled, and OnClick stores the
 * level and sends the play command.
 */
#include "ui/LevelScreenButton.h"

#include <string>

#include "engine/core/EventLog.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "state/GameEvents.h"
#include "state/GameState.h"
#include "ui/MenuRules.h"

int LevelScreenButton::LevelNumber() {
    if (nr > 0) return nr;
    engine::GameObject* page = gameObject().parent();
    const std::string pageName = page ? page->name : std::string();
    // A name too short to hold a number after "Page" counts as 0, and the lookup then fails
    // without storing anything, so a later call tries again.
    const int p = pageName.size() > 4 ? menu::ParseNumber(std::string_view(pageName).substr(4)) : 0;
    if (p <= 0) return 0;
    const std::string own = menu::WithoutButton(gameObject().name);
    const int n = own.size() > 5 ? menu::ParseNumber(std::string_view(own).substr(5)) : 0;
    if (n <= 0) return 0;
    // "Level3Button" on "Page2" gives 3 + 6 * 2 - 6 = 9.
    nr = n + 6 * p - 6;
    return nr;
}

void LevelScreenButton::Awake() {
    if (auto* button = gameObject().GetComponent<engine::Button>())
        listener_ = button->onClick.AddListener([this] { OnClick(); });
}

void LevelScreenButton::OnDestroy() {
    if (listener_)
        if (auto* button = gameObject().GetComponent<engine::Button>()) button->onClick.RemoveListener(listener_);
    listener_ = 0;
}

void LevelScreenButton::OnEnable() {
    GameState* gc = GameState::Current();
    if (!gc || LevelNumber() <= 0) return;
    const bool locked = nr > gc->selectableLevels;
    if (lockImg) lockImg->SetActive(locked);
    if (levelTxt) {
        levelTxt->gameObject().SetActive(!locked);
        if (!locked) {
            levelTxt->text = std::to_string(nr);
            levelTxt->color = nr == gc->currentLevel ? selected : normal;
        }
    }
}

void LevelScreenButton::OnClick() {
    GameState* gc = GameState::Current();
    // The lock is tested here as well, since the picture from OnEnable only shows it and does not
    // block the press.
    if (!gc || LevelNumber() <= 0 || nr > gc->selectableLevels) return;
    menu::PlayClick();
    // The level must be stored before the play command goes out, as the loading screen takes the
    // scene to load from currentLevel.
    gc->currentLevel = nr;
    engine::EventLog::Emit(events::LevelChosen, {{"level", nr}});
    gc->OnClickBtnName(std::string("playGameButton"));
}

template <class V>
void LevelScreenButton::Describe(V& v) {
    v.State("nr", nr)
     .Show("locked", [&] {
         GameState* gc = GameState::Current();
         // Without a game state the button is reported as locked.
         return gc ? nr > gc->selectableLevels : true;
     });
}
ENGINE_FIELDS_OF(LevelScreenButton)
