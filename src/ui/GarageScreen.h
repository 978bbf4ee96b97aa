// The garage: pages through the nine car cards with a previous and a next button. It opens on
// the car the player drives; browsing to an owned car makes it the car driven, browsing to a
// locked one only shows it (with its price) and leaves the car driven as it was.
#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "ui/screens/ScreenBehaviour.h"

class GarageScreen : public engine::ComponentOf<GarageScreen, ScreenBehaviour> {
public:
    ENGINE_COMPONENT(GarageScreen)

    GarageScreen() = default;
    GarageScreen(const GarageScreen& o) : ComponentOf(o), carousel(o.carousel) {}

    engine::Ref<engine::GameObject> holder;  // child i is the card of car i + 1
    engine::Ref<engine::Button> prevButton;
    engine::Ref<engine::Button> nextButton;
    bool carousel = false;  // paging wraps round from the last car to the first
    bool prevEnabled = false;
    bool nextEnabled = false;
    int visibleScreen = 1;  // the car on show, from 1

    // Pages by the object's name: "prevButton" or "nextButton"; anything else does nothing.
    void OnClick(engine::GameObject* object);

    void Awake() override;
    // The screen opens: on the current car (garage) or the current level's page.
    void OnShow() override;
    void OnDestroy() override;
    ENGINE_FIELDS

private:
    void UpdateButtons();
    void Step(bool forward);
    void ShowPage(int index, bool on);
    int Pages() const;

    int prevListener_ = 0;
    int nextListener_ = 0;
};
