// The level screen's pages: 30 levels as five pages of six. It opens on the page of the current
// level; the previous and next buttons slide the pages sideways (no wrap-around).
#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/screens/ScreenBehaviour.h"

class LevelScreen : public engine::ComponentOf<LevelScreen, ScreenBehaviour> {
public:
    ENGINE_COMPONENT(LevelScreen)

    static constexpr float kSlideSeconds = 1.f;
    static constexpr float kSlideInDelay = 0.08f;

    LevelScreen() = default;
    LevelScreen(const LevelScreen& o) : ComponentOf(o) {}

    engine::Ref<engine::GameObject> holder;  // child i is page i + 1
    engine::Ref<engine::Button> prevButton;
    engine::Ref<engine::Button> nextButton;
    bool prevEnabled = false;
    bool nextEnabled = false;
    int visibleScreen = 1;
    int totalScreens = 0;
    float screenWidth = 0;  // the holder's width: the distance a page slides
    engine::Ref<engine::Text> pageTxt;  // "PAGE 2 / 5", when laid out

    // Pages by the object's name: "prevButton" or "nextButton".
    void OnClick(engine::GameObject* object);
    // The end of a page's slide out: hides page `index` (from 0).
    void HideGameObj(int index);

    void Awake() override;
    // The screen opens: on the current car (garage) or the current level's page.
    void OnShow() override;
    void OnDestroy() override;
    ENGINE_FIELDS

private:
    void UpdateButtons();
    void Slide(bool forward);
    engine::GameObject* Page(int index) const;
    int Pages() const;

    int prevListener_ = 0;
    int nextListener_ = 0;
};
