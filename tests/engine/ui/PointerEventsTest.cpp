/*
 * Drives simulated fingers and a mouse through the UI's event system and checks which object hears
 * which event, and in what order. The first half uses four race buttons that write to one shared
 * log, so the order of events between buttons is checked too. The second half counts clicks on
 * real buttons to pin down what a raycast hits, how a hit climbs to a parent, and what hides or
 * blocks a target. Nothing is drawn: the scene is laid out for a 1280 x 720 screen, and pointer
 * positions are in its pixels.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/ui/CanvasGroup.h"

using namespace engine;
using uitest::PointerLog;
using Events = std::vector<std::string>;

namespace {

// The race controls: accelerate and brake side by side at the lower right, steering at the
// lower left, each logging its pointer events.
struct Controls : uitest::UIScene {
    Events log;
    GameObject *accel = nullptr, *brake = nullptr, *left = nullptr, *right = nullptr;

    void SetUp() override {
        UIScene::SetUp();
        // The group has no picture, so a touch between the buttons hits nothing. Stretching it
        // over the canvas makes the corner anchors below mean the corners of the screen.
        GameObject* group = Element(canvas, "mobileControls", {0.5f, 0.5f}, {0, 0});
        group->GetComponent<RectTransform>()->Stretch();
        accel = Logged(ImageAt(group, "accelButton", {1, 0}, {120, 120}, {-80, 80}));
        // Placed 130 units from accelerate with both 120 wide, which leaves a gap of 10 units
        // between the pair.
        brake = Logged(ImageAt(group, "brakeButton", {1, 0}, {120, 120}, {-210, 80}));
        left = Logged(ImageAt(group, "leftButton", {0, 0}, {120, 120}, {80, 80}));
        right = Logged(ImageAt(group, "rightButton", {0, 0}, {120, 120}, {210, 80}));
    }
    GameObject* Logged(GameObject* o) {
        o->AddComponent<PointerLog>().log = &log;
        return o;
    }
};

TEST_F(Controls, FingerSlidingFromAccelerateOntoBrakeGetsTheTouchSequence) {
    events().PointerDown(0, Center(accel));
    EXPECT_EQ(log, (Events{"enter:accelButton", "down:accelButton"}));
    // Cleared so that the second check lists just what the slide and the lift add.
    log.clear();

    events().PointerMove(0, Center(brake));
    events().PointerUp(0, Center(brake));
    // Exit on leaving accelerate, enter on brake, the up to accelerate where the touch began,
    // and the exit from brake that ends the touch; no click, as the finger left accelerate.
    EXPECT_EQ(log, (Events{"exit:accelButton", "enter:brakeButton", "up:accelButton", "exit:brakeButton"}));
}

// The press outlives a stop over nothing: the up still goes to the left button, where the touch
// began, although the finger ends on the right one.
TEST_F(Controls, FingerLeavingThePairAndComingBackEntersAgain) {
    events().PointerDown(0, Center(left));
    events().PointerMove(0, {640, 360});  // empty screen
    events().PointerMove(0, Center(right));
    events().PointerUp(0, Center(right));
    EXPECT_EQ(log, (Events{"enter:leftButton", "down:leftButton", "exit:leftButton", "enter:rightButton",
                        "up:leftButton", "exit:rightButton"}));
}

// A touch that begins over nothing has no press target, so lifting it over accelerate sends
// neither up nor click. Enter and exit depend only on where the finger is while it is down.
TEST_F(Controls, TouchStartingOnEmptyScreenOnlyEntersAndExits) {
    events().PointerDown(0, {640, 360});
    events().PointerMove(0, Center(accel));
    events().PointerUp(0, Center(accel));
    EXPECT_EQ(log, (Events{"enter:accelButton", "exit:accelButton"}));
}

// Press and hover are kept per pointer id, so finger 1 can complete a whole tap while finger 0
// goes on holding the brake.
TEST_F(Controls, TwoFingersPressAndReleaseIndependently) {
    events().PointerDown(0, Center(brake));
    events().PointerDown(1, Center(right));
    events().PointerUp(1, Center(right));
    EXPECT_EQ(log, (Events{"enter:brakeButton", "down:brakeButton", "enter:rightButton", "down:rightButton",
                        "up:rightButton", "click:rightButton", "exit:rightButton"}));
    EXPECT_TRUE(events().IsPointerDown(0));
    EXPECT_EQ(events().PointerPressOf(0), brake);
    log.clear();

    // The brake finger moves a little on its button and lifts: only brake hears of it.
    events().PointerMove(0, Center(brake) + Vec2{5, -5});
    // Five pixels off the centre is still well inside a 120-unit button, so the lift counts as a
    // click.
    events().PointerUp(0, Center(brake) + Vec2{5, -5});
    EXPECT_EQ(log, (Events{"up:brakeButton", "click:brakeButton", "exit:brakeButton"}));
    EXPECT_FALSE(events().IsPointerDown(0));
}

// The move comes first and brings the enter, so the press that follows adds just a down. Unlike a
// finger, the mouse is still over the button after its release, and the exit waits until it moves
// away.
TEST_F(Controls, MouseHoversWithoutButtonAndStaysOverAfterRelease) {
    events().PointerMove(EventSystem::kMouse, Center(accel));
    events().PointerDown(EventSystem::kMouse, Center(accel));
    events().PointerUp(EventSystem::kMouse, Center(accel));
    EXPECT_EQ(log, (Events{"enter:accelButton", "down:accelButton", "up:accelButton", "click:accelButton"}));
    log.clear();
    events().PointerMove(EventSystem::kMouse, {640, 360});
    EXPECT_EQ(log, (Events{"exit:accelButton"}));
    // A finger that is not down does not hover.
    log.clear();
    events().PointerMove(3, Center(accel));
    EXPECT_TRUE(log.empty());
}

// A cancel ends the touch as a lift would, with up and exit, but leaves out the click even though
// the finger never left the button.
TEST_F(Controls, CancelledTouchReleasesWithoutClick) {
    events().PointerDown(0, Center(accel));
    events().PointerCancel(0);
    EXPECT_EQ(log, (Events{"enter:accelButton", "down:accelButton", "up:accelButton", "exit:accelButton"}));
}

// Press finds its object by name and holds it under the given pointer id until Release is called
// with the same id. Releasing 7 gives accelerate its click and leaves 8 down on the left button.
TEST_F(Controls, ScriptedFingerHoldsAControlUntilReleased) {
    EXPECT_TRUE(events().Press("accelButton", 7));
    EXPECT_TRUE(events().Press("leftButton", 8));
    events().Release(7);
    EXPECT_EQ(log, (Events{"enter:accelButton", "down:accelButton", "enter:leftButton", "down:leftButton",
                           "up:accelButton", "click:accelButton", "exit:accelButton"}));
    EXPECT_TRUE(events().IsPointerDown(8));
    EXPECT_FALSE(events().Press("noSuchButton", 9));
}

// ---- targets, bubbling and blocking ----

struct Targets : uitest::UIScene {
    int clicks = 0;
    Button* button = nullptr;
    void SetUp() override {
        UIScene::SetUp();
        button = &ButtonAt(canvas, "playButton", {0.5f, 0.5f}, {200, 80});
        button->onClick.AddListener([this] { ++clicks; });
    }
};

// The raycast returns the topmost picture, here the icon, which has no click handler of its own.
// The click climbs from there to the button, and Click still reports success because the hit lies
// under the object it named.
TEST_F(Targets, ClickOnAChildGraphicGoesToTheButtonAbove) {
    // A picture inside the button that takes pointers itself.
    ImageAt(&button->gameObject(), "icon", {0.5f, 0.5f}, {40, 40});
    EXPECT_EQ(ui.Raycast(Center(&button->gameObject()))->name, "icon");
    EXPECT_TRUE(events().Click("playButton"));
    EXPECT_EQ(clicks, 1);
}

// The canvas scale here is 1.2, so the button reaches 120 pixels to each side of its centre and a
// move of 300 ends clearly outside.
TEST_F(Targets, ReleaseOutsideTheButtonIsNoClick) {
    Vec2 c = Center(&button->gameObject());
    events().PointerDown(0, c);
    events().PointerMove(0, c + Vec2{300, 0});
    events().PointerUp(0, c + Vec2{300, 0});
    EXPECT_EQ(clicks, 0);
}

TEST_F(Targets, NonInteractableButtonGetsNoClickAndStillCoversWhatIsBelow) {
    int below = 0;
    auto& under = ButtonAt(canvas, "under", {0.5f, 0.5f}, {400, 200});
    under.onClick.AddListener([&] { ++below; });
    // Later siblings draw on top: the disabled button lies over the big one, which covers play.
    GameObject* top = &ButtonAt(canvas, "top", {0.5f, 0.5f}, {200, 80}).gameObject();
    top->GetComponent<Button>()->interactable = false;
    int topClicks = 0;
    top->GetComponent<Button>()->onClick.AddListener([&] { ++topClicks; });

    // True means that the pointer reached the named object, not that a listener ran: the disabled
    // button takes the hit, and the click does not pass on to its sibling below.
    EXPECT_TRUE(events().Click("top"));
    EXPECT_EQ(topClicks, 0);
    EXPECT_EQ(below, 0);
    EXPECT_EQ(top->GetComponent<Button>()->currentState(), SelectionState::Disabled);
    // Submitting it does nothing either.
    events().SetSelected(top);
    events().Submit();
    EXPECT_EQ(topClicks, 0);
}

TEST_F(Targets, GroupThatDoesNotBlockRaycastsLetsTheClickThrough) {
    GameObject* overlay = ImageAt(canvas, "overlay", {0.5f, 0.5f}, {0, 0}, {}, Color(0, 0, 0, 0.5f));
    overlay->GetComponent<RectTransform>()->Stretch();
    // The group starts out blocking, so adding it changes nothing until the flag is cleared below.
    auto& group = overlay->AddComponent<CanvasGroup>();

    EXPECT_FALSE(events().Click("playButton"));  // covered by the overlay
    EXPECT_EQ(clicks, 0);

    group.blocksRaycasts = false;
    EXPECT_TRUE(events().Click("playButton"));
    EXPECT_EQ(clicks, 1);
}

// Takes objects out of the raycast in three ways: deactivating the object, clearing the picture's
// raycastTarget, and disabling the picture component.
TEST_F(Targets, InactiveObjectsAndDisabledGraphicsAreNotHit) {
    Vec2 c = Center(&button->gameObject());
    GameObject* cover = ImageAt(canvas, "cover", {0.5f, 0.5f}, {300, 300});
    EXPECT_EQ(ui.Raycast(c), cover);
    cover->SetActive(false);
    EXPECT_EQ(ui.Raycast(c), &button->gameObject());
    EXPECT_EQ(events().FindActive("cover"), nullptr);
    cover->SetActive(true);
    cover->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(ui.Raycast(c), &button->gameObject());
    // The Button component stays enabled, but pointers hit pictures rather than buttons, so
    // nothing is left to hit.
    button->gameObject().GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(ui.Raycast(c), nullptr);
}

TEST_F(Targets, HigherSortingOrderCanvasTakesThePointerFirst) {
    GameObject* popup = app.scenes().activeScene()->CreateObject("Popup");
    popup->AddComponent<RectTransform>();
    auto& popupCanvas = popup->AddComponent<Canvas>();
    int popupClicks = 0;
    // At 300 x 300 it covers the whole play button, so the canvas order alone decides which of the
    // two is hit.
    ButtonAt(popup, "popupButton", {0.5f, 0.5f}, {300, 300}).onClick.AddListener([&] { ++popupClicks; });

    Vec2 c = Center(&button->gameObject());
    // Equal orders: the canvas found later draws on top.
    EXPECT_EQ(ui.Raycast(c)->name, "popupButton");
    popupCanvas.sortingOrder = -1;
    EXPECT_EQ(ui.Raycast(c)->name, "playButton");
    popupCanvas.sortingOrder = 5;
    events().PointerDown(0, c);
    events().PointerUp(0, c);
    EXPECT_EQ(popupClicks, 1);
    EXPECT_EQ(clicks, 0);
}

// Both a name that does not exist and one whose object is inactive make Click return false without
// sending a click.
TEST_F(Targets, ClickByNameOfMissingOrHiddenObjectFails) {
    EXPECT_FALSE(events().Click("noSuchButton"));
    button->gameObject().SetActive(false);
    EXPECT_FALSE(events().Click("playButton"));
    EXPECT_EQ(clicks, 0);
}

TEST_F(Targets, RoundButtonTakesPointersOnlyInsideItsCircle) {
    button->gameObject().GetComponent<Image>()->shape = ImageShape::Circle;
    GameObject* b = &button->gameObject();
    UIRect r = b->GetComponent<RectTransform>()->canvasRect();
    float k = canvas->GetComponent<Canvas>()->scaleFactor();
    // A point 2 units in from the corner is inside the rectangle but outside the ellipse:
    // (98/100)² + (38/40)² is about 1.86, above 1. At 90 units from the centre the sum is 0.81.
    Vec2 corner = canvas->GetComponent<Canvas>()->ToScreen({r.xMin() + 2, r.yMax() - 2});
    EXPECT_EQ(ui.Raycast(corner), nullptr);
    EXPECT_EQ(ui.Raycast(Center(b) + Vec2{90 * k, 0}), b);  // inside the ellipse, near its right end
}

}  // namespace
