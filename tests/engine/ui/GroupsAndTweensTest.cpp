/*
 * Checks how groups and masks act on the elements below them, and how tweens drive anchored
 * positions and group opacity. The first two tests change components and query the UI module
 * straight away, without stepping a frame. The tween test depends on stepped time, so its expected
 * values follow from the number and length of its frames.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UITween.h"

using namespace engine;

namespace {

using Groups = uitest::UIScene;

// Returns null when the object has no node in the layout. The result points into what Layout()
// returned, so read it at once and ask again after a change.
const UIModule::Node* NodeOf(UIModule& ui, const GameObject* o) {
    for (const auto& n : ui.Layout())
        if (n.object == o) return &n;
    return nullptr;
}

TEST_F(Groups, OpacityMultipliesDownUnlessAGroupIgnoresItsParents) {
    GameObject* screen = Element(canvas, "screen", {0.5f, 0.5f}, {400, 400});
    GameObject* panel = Element(screen, "panel", {0.5f, 0.5f}, {200, 200});
    GameObject* label = ImageAt(panel, "label", {0.5f, 0.5f}, {100, 40});
    auto& outer = screen->AddComponent<CanvasGroup>();
    auto& inner = panel->AddComponent<CanvasGroup>();
    outer.alpha = 0.5f;
    inner.alpha = 0.4f;
    // 0.5 of the screen's group times 0.4 of the panel's.
    EXPECT_FLOAT_EQ(NodeOf(ui, label)->alpha, 0.2f);
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(*label), 0.2f);
    inner.ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(NodeOf(ui, label)->alpha, 0.4f);
    EXPECT_FLOAT_EQ(label->GetComponent<Image>()->FinalColor(0.4f).a, 0.4f);
}

TEST_F(Groups, MaskLimitsPointersToItsRectangle) {
    GameObject* page = Element(canvas, "page", {0.5f, 0.5f}, {200, 100});
    page->AddComponent<RectMask>();
    // A card twice as wide as the page that holds it: only its visible half takes pointers.
    GameObject* card = ImageAt(page, "card", {0.5f, 0.5f}, {400, 100}, {100, 0});
    // The card spans -100 to 300 from the middle and the page only -100 to 100: 50 hits both, 150
    // lies on the card but outside the mask.
    Canvas& c = *canvas->GetComponent<Canvas>();
    Vec2 mid = c.sizeInUnits() * 0.5f;
    EXPECT_EQ(ui.Raycast(c.ToScreen(mid + Vec2{50, 0})), card);
    EXPECT_EQ(ui.Raycast(c.ToScreen(mid + Vec2{150, 0})), nullptr);
}

TEST_F(Groups, TweensMoveAnchoredPositionsAndFadeGroups) {
    GameObject* trick = Element(canvas, "trickTxt", {0.5f, 0.5f}, {300, 60}, {0, 20});
    auto& rt = *trick->GetComponent<RectTransform>();
    auto& group = canvas->AddComponent<CanvasGroup>();
    group.alpha = 0;
    UITween::AnchorPosY(rt, -150, 0.4f);
    UITween::Alpha(group, 1, 0.5f);
    app.StepFrames(5, 0.05);  // 0.25 s
    // 0.25 s of 0.4 s is 0.625 of the way from 20 to -150, so y is -86.25.
    EXPECT_NEAR(rt.anchoredPosition.y, 20 - 170 * 0.25f / 0.4f, 0.01f);
    EXPECT_NEAR(group.alpha, 0.5f, 1e-4f);
    app.StepFrames(10, 0.05);
    EXPECT_FLOAT_EQ(rt.anchoredPosition.y, -150);
    EXPECT_FLOAT_EQ(rt.anchoredPosition.x, 0);
    EXPECT_FLOAT_EQ(group.alpha, 1);

    // Cancelling the object's tweens stops its position tween where it stands.
    UITween::AnchorPos(rt, {100, 100}, 1);
    app.StepFrames(5, 0.05);
    // One tween only: the earlier move along y has already ended and no longer counts.
    EXPECT_EQ(Tween::Cancel(trick), 1);
    Vec2 at = rt.anchoredPosition;
    app.StepFrames(5, 0.05);
    EXPECT_EQ(rt.anchoredPosition, at);
    EXPECT_NEAR(at.x, 25, 0.01f);
}

}  // namespace
