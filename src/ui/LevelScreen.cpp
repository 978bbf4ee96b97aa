/*
 * Pages through groups of six levels, sliding one page out while the next slides in. OnShow
 * derives the page from the current level and puts it in place without movement. After that
 * OnClick changes visibleScreen, updates the buttons and lets Slide animate the change. Slide
 * works out the leaving page from the new visibleScreen, so the number has to change before it is
 * called. A page that has slid out is switched off by HideGameObj when its tween completes.
 */
#include "ui/LevelScreen.h"

#include "engine/core/EventLog.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITween.h"
#include "state/GameEvents.h"
#include "state/GameState.h"
#include "ui/MenuRules.h"

void LevelScreen::Awake() {
    // The width is read once, here. Without a holder or its RectTransform it stays 0, and the
    // pages then change without sideways movement.
    if (holder)
        if (auto* rt = holder->GetComponent<engine::RectTransform>()) screenWidth = rt->rect().width;
    if (prevButton) prevListener_ = prevButton->onClick.AddListener([this] { OnClick(&prevButton->gameObject()); });
    if (nextButton) nextListener_ = nextButton->onClick.AddListener([this] { OnClick(&nextButton->gameObject()); });
}

void LevelScreen::OnDestroy() {
    if (prevButton && prevListener_) prevButton->onClick.RemoveListener(prevListener_);
    if (nextButton && nextListener_) nextButton->onClick.RemoveListener(nextListener_);
    prevListener_ = nextListener_ = 0;
}

int LevelScreen::Pages() const { return holder ? int(holder->childCount()) : 0; }

// Returns null for an index outside the holder's children, so callers test the result instead of
// the range.
engine::GameObject* LevelScreen::Page(int index) const {
    return (holder && index >= 0 && index < Pages()) ? holder->GetChild(size_t(index)) : nullptr;
}

void LevelScreen::OnShow() {
    GameState* gc = GameState::Current();
    if (!gc) return;
    // Rounds up to a page of six: level 6 gives 11 / 6 = 1 and level 7 gives 12 / 6 = 2.
    visibleScreen = (gc->currentLevel + 5) / 6;
    totalScreens = gc->totalLevels / 6;
    for (int i = 0; i < Pages(); ++i) {
        engine::GameObject* page = Page(i);
        // The screen may have been left in the middle of a slide; a tween still running would go
        // on moving a page that is being set in place here.
        engine::Tween::Cancel(page);
        const bool shown = i + 1 == visibleScreen;
        page->SetActive(shown);
        if (shown)
            if (auto* rt = page->GetComponent<engine::RectTransform>()) rt->anchoredPosition = {0, 0};
    }
    UpdateButtons();
    // The first arrow press lands on the current level.
    if (engine::EventSystem* es = engine::EventSystem::current())
        if (engine::GameObject* page = Page(visibleScreen - 1))
            es->firstSelected = page->FindDeep("Level" + std::to_string((gc->currentLevel - 1) % 6 + 1) + "Button");
}

void LevelScreen::UpdateButtons() {
    if (Pages() == 0) prevEnabled = nextEnabled = false;
    else if (visibleScreen == 1) {
        prevEnabled = false;
        nextEnabled = true;
    } else if (visibleScreen == totalScreens) {
        prevEnabled = true;
        nextEnabled = false;
    } else prevEnabled = nextEnabled = true;
    if (prevButton) prevButton->interactable = prevEnabled;
    if (nextButton) nextButton->interactable = nextEnabled;
    if (pageTxt) pageTxt->text = "PAGE " + std::to_string(visibleScreen) + " / " + std::to_string(totalScreens);
}

void LevelScreen::OnClick(engine::GameObject* object) {
    if (!object) return;
    if (object->name == "prevButton" && prevEnabled) {
        menu::PlayClick();
        // The bounds are tested again although the enabled flags already guard the ends, so
        // visibleScreen itself cannot step past them.
        if (visibleScreen > 1) --visibleScreen;
        UpdateButtons();
        Slide(false);
    } else if (object->name == "nextButton" && nextEnabled) {
        menu::PlayClick();
        if (visibleScreen < totalScreens) ++visibleScreen;
        UpdateButtons();
        Slide(true);
    } else return;
    engine::EventLog::Emit(events::Page, {{"screen", "LevelScreen"}, {"visibleScreen", visibleScreen}});
}

void LevelScreen::Slide(bool forward) {
    const int v = visibleScreen;
    const int pages = Pages();
    const float w = screenWidth;
    // Forward to page 3 takes index 1 out and brings index 2 in; back to page 2 takes index 2 out
    // and brings index 1 in.
    const int oldIndex = forward ? (v == 1 ? pages - 1 : v - 2) : (v + 1 > pages ? 0 : v);
    if (engine::GameObject* old = Page(oldIndex); old && oldIndex != v - 1) {
        // Quick presses can pick a page that is still sliding in; its old tween is dropped before
        // the new one takes over the same position.
        engine::Tween::Cancel(old);
        if (auto* rt = old->GetComponent<engine::RectTransform>())
            engine::UITween::AnchorPosX(*rt, forward ? -w : w, kSlideSeconds)
                .SetEase(engine::Ease::OutQuint)
                .OnComplete([ref = engine::Ref<LevelScreen>(this), oldIndex] {
                    // The slide ends a second later, when the screen may be gone, so the captured
                    // Ref is tested before use. The index is captured too, because visibleScreen
                    // may have moved on by then.
                    if (ref) ref->HideGameObj(oldIndex);
                });
    }
    if (engine::GameObject* page = Page(v - 1)) {
        engine::Tween::Cancel(page);
        page->SetActive(true);
        if (auto* rt = page->GetComponent<engine::RectTransform>()) {
            // The new page starts one width away on the side the old one is not heading for:
            // forward, the old goes to -w and the new comes from +w. It is placed at once, so it
            // waits out of view during the short delay.
            rt->anchoredPosition = {forward ? w : -w, 0};
            engine::UITween::AnchorPosX(*rt, 0, kSlideSeconds).SetEase(engine::Ease::OutQuint).SetDelay(kSlideInDelay);
        }
    }
}

void LevelScreen::HideGameObj(int index) {
    if (engine::GameObject* page = Page(index)) page->SetActive(false);
}

template <class V>
void LevelScreen::Describe(V& v) {
    v.State("prevEnabled", prevEnabled)
     .State("nextEnabled", nextEnabled)
     .State("visibleScreen", visibleScreen)
     .State("totalScreens", totalScreens)
     .State("screenWidth", screenWidth);
}
ENGINE_FIELDS_OF(LevelScreen)
