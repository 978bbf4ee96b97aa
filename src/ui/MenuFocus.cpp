/*
 * Gives a menu screen its starting focus and its answer to the back key. Attach adds the component
 * and fills in both settings; OnShow then uses firstButton, and OnBack sends backCommand to the
 * GameState as if a button of that name had been clicked.
 */
#include "ui/MenuFocus.h"

#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "state/GameState.h"

MenuFocus& MenuFocus::Attach(engine::GameObject* screen, engine::GameObject* first, std::string back) {
    auto& f = screen->AddComponent<MenuFocus>();
    f.firstButton = first;
    f.backCommand = std::move(back);
    return f;
}

void MenuFocus::OnShow() {
    engine::EventSystem* es = engine::EventSystem::current();
    if (!es) return;
    es->firstSelected = firstButton;
    // A focus on a button of a screen that has gone would swallow the first arrow press.
    engine::GameObject* sel = es->currentSelected();
    bool here = false;
    // Walks from the selected object up through its parents; the focus is kept if this screen is
    // met on the way.
    for (engine::GameObject* o = sel; o && !here; o = o->parent()) here = o == &gameObject();
    if (sel && !here) es->SetSelected(nullptr);
}

bool MenuFocus::OnBack() {
    // False tells the caller that the key was not used here; with a command set the key counts as
    // used even when there is no game state.
    if (backCommand.empty()) return false;
    if (GameState* gc = GameState::Current()) gc->OnClickBtnName(backCommand);
    return true;
}

template <class V>
void MenuFocus::Describe(V& v) {
    v.Show("firstButton", [&] { return firstButton ? firstButton->name : std::string(); })
     .State("backCommand", backCommand)
     .Show("selected", [&] {
         engine::EventSystem* es = engine::EventSystem::current();
         engine::GameObject* sel = es ? es->currentSelected() : nullptr;
         return sel ? sel->name : std::string();
     });
}
ENGINE_FIELDS_OF(MenuFocus)
