/*
 * Shows one child of the holder at a time and steps through them on button clicks. Awake hooks
 * both buttons to OnClick, which checks the object's name and the enabled flags before it calls
 * Step. Step moves visibleScreen, stores the car in the GameState, refreshes the buttons and swaps
 * the cards. visibleScreen counts from 1 while ShowPage takes an index from 0, so the card of car
 * v sits at v - 1. OnShow sets the starting point from the GameState's current car.
 */
#include "ui/GarageScreen.h"

#include "engine/core/EventLog.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "state/GameEvents.h"
#include "state/GameState.h"
#include "ui/MenuRules.h"

void GarageScreen::Awake() {
    if (prevButton) prevListener_ = prevButton->onClick.AddListener([this] { OnClick(&prevButton->gameObject()); });
    if (nextButton) nextListener_ = nextButton->onClick.AddListener([this] { OnClick(&nextButton->gameObject()); });
}

void GarageScreen::OnDestroy() {
    // An id of 0 means no listener was registered, so a button that was never hooked up is left
    // alone.
    if (prevButton && prevListener_) prevButton->onClick.RemoveListener(prevListener_);
    if (nextButton && nextListener_) nextButton->onClick.RemoveListener(nextListener_);
    prevListener_ = nextListener_ = 0;
}

int GarageScreen::Pages() const { return holder ? int(holder->childCount()) : 0; }

void GarageScreen::ShowPage(int index, bool on) {
    if (holder && index >= 0 && index < Pages()) holder->GetChild(size_t(index))->SetActive(on);
}

void GarageScreen::OnShow() {
    GameState* gc = GameState::Current();
    if (!gc) return;
    visibleScreen = gc->currentCar;
    gc->garageSelectedCar = gc->currentCar;
    // With currentCar 3 only index 2 is switched on, and each other card is switched off, whatever
    // was showing before.
    for (int i = 0; i < Pages(); ++i) ShowPage(i, i + 1 == visibleScreen);
    UpdateButtons();
}

void GarageScreen::UpdateButtons() {
    GameState* gc = GameState::Current();
    const int total = gc ? gc->totalCars : 0;
    if (Pages() == 0) prevEnabled = nextEnabled = false;
    else if (carousel) prevEnabled = nextEnabled = true;
    else {
        prevEnabled = visibleScreen != 1;
        nextEnabled = visibleScreen != total;
    }
    if (prevButton) prevButton->interactable = prevEnabled;
    if (nextButton) nextButton->interactable = nextEnabled;
}

void GarageScreen::OnClick(engine::GameObject* object) {
    if (!object) return;
    if (object->name == "prevButton" && prevEnabled) {
        menu::PlayClick();
        Step(false);
    } else if (object->name == "nextButton" && nextEnabled) {
        menu::PlayClick();
        Step(true);
    }
}

void GarageScreen::Step(bool forward) {
    GameState* gc = GameState::Current();
    if (!gc) return;
    const int total = gc->totalCars;
    int v = visibleScreen;
    if (forward) {
        // With nine cars and carousel on, a step forward from 9 gives 1 and a step back from 1
        // gives 9; without it the number stays inside 1 to total.
        if (carousel) v = visibleScreen + 1 > total ? 1 : visibleScreen + 1;
        else if (visibleScreen < total) v = visibleScreen + 1;
    } else {
        if (carousel) v = visibleScreen - 1 <= 0 ? total : visibleScreen - 1;
        else if (visibleScreen >= 2) v = visibleScreen - 1;
    }
    visibleScreen = v;
    gc->garageSelectedCar = v;
    // garageSelectedCar follows each step but currentCar moves only to an owned car, so the two
    // differ while a locked car is on show.
    if (menu::Owns(*gc, v)) gc->currentCar = v;
    UpdateButtons();
    // The page on show before the step goes; the new car's card refreshes as it shows.
    const int pages = Pages();
    // The card that leaves is worked back from the new number: forward to 4 gives index 2 (car 3),
    // back to 4 gives index 4 (car 5). A wrap gives the last or the first card.
    const int old = forward ? (v == 1 ? pages - 1 : v - 2) : (v + 1 > pages ? 0 : v);
    // With a single card the old and new index are equal, and hiding it is skipped.
    if (old != v - 1) ShowPage(old, false);
    ShowPage(v - 1, true);
    engine::EventLog::Emit(events::Page, {{"screen", "GarageScreen"}, {"visibleScreen", visibleScreen},
                                    {"currentCar", gc->currentCar}});
}

template <class V>
void GarageScreen::Describe(V& v) {
    v.State("carousel", carousel)
     .State("prevEnabled", prevEnabled)
     .State("nextEnabled", nextEnabled)
     .State("visibleScreen", visibleScreen);
}
ENGINE_FIELDS_OF(GarageScreen)
