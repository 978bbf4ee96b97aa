// Fingers on the touch driving controls: presses and slides within a pair, slides between
// pairs and off the controls, two fingers at once, the nitro, and what reaches the car input.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include <functional>

#include "TouchTestSupport.h"
#include "engine/platform/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/TouchControlsVisibility.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/PressHandler.h"

using namespace touchtest;

namespace {

// Follows one finger through a whole slide and checks the order of the relayed events, not just
// the final state. The tints and the pair's flag, clickAccBrk, are checked between the moves
// because each changes at a different moment: the tint moves with the finger, the flag lasts until
// the touch ends.
TEST_F(TouchRace, SlidingFromAccelerateOntoBrakeAndLiftingThere) {
    // Every event a control button relays, with the held buttons right after it.
    std::vector<std::string> log;
    for (const char* name : kButtons) {
        auto* b = ButtonObject(name)->GetComponent<MobileClickButton>();
        // Makes a listener for one kind of event. The held buttons are read when the event fires,
        // so each log entry is a snapshot: "enter:accelButton []" followed by "down:accelButton
        // [A]" shows that the press, not the entering, takes hold of accelerate.
        auto note = [this, &log](const char* kind) {
            return [this, &log, kind](Button* button) {
                log.push_back(std::string(kind) + ":" + button->gameObject().name + " [" + Held() + "]");
            };
        };
        b->OnDown.AddListener(note("down"));
        b->OnUp.AddListener(note("up"));
        b->OnEnter.AddListener(note("enter"));
        b->OnExit.AddListener(note("exit"));
    }
    EventSystem& es = ui.events();

    es.PointerDown(0, At("accelButton"));
    EXPECT_EQ(log, (std::vector<std::string>{"enter:accelButton []", "down:accelButton [A]"}));
    EXPECT_TRUE(mc->clickAccBrk);
    EXPECT_EQ(Tinted("accelButton")->color, mc->selected);
    log.clear();

    // The exit has to release accelerate before the enter takes brake. The log reads [] and then
    // [B], so at neither event are both pedals held.
    es.PointerMove(0, At("brakeButton"));
    EXPECT_EQ(log, (std::vector<std::string>{"exit:accelButton []", "enter:brakeButton [B]"}));
    EXPECT_EQ(Tinted("accelButton")->color, mc->normal);
    EXPECT_EQ(Tinted("brakeButton")->color, mc->selected);
    log.clear();

    es.PointerUp(0, At("brakeButton"));
    // The up goes where the touch began; the exit that ends the touch releases brake.
    EXPECT_EQ(log, (std::vector<std::string>{"up:accelButton [B]", "exit:brakeButton []"}));
    EXPECT_FALSE(mc->clickAccBrk);
    EXPECT_EQ(Tinted("accelButton")->color, mc->normal);
    EXPECT_EQ(Tinted("brakeButton")->color, mc->normal);
}

// One step of a touch script: a finger goes down on, moves to or lifts; then the held buttons.
struct Touch {
    int finger;
    const char* action;  // "down", "move", "up"
    const char* where;   // a button, or "empty"
    // Compared as a whole string with Held(), so the letters must stand in its fixed order A, B,
    // L, R, N whichever finger came first: brake and right together are "BR".
    const char* held;
};

struct TouchCase {
    const char* name;
    std::vector<Touch> steps;
    // GoogleTest finds this by the argument's type and prints the case name in failure messages
    // instead of raw bytes.
    friend void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }
};

class TouchScripts : public TouchRace, public ::testing::WithParamInterface<TouchCase> {};

// Plays one script from the table and compares the held buttons after each step, so a failure
// names the step where the state first went wrong.
TEST_P(TouchScripts, HoldTheExpectedButtonsAfterEachStep) {
    EventSystem& es = ui.events();
    int i = 0;
    for (const Touch& t : GetParam().steps) {
        // A std::string, so that the comparisons below look at the text; == on two const char*
        // would compare addresses.
        const std::string action = t.action;
        if (action == "down") es.PointerDown(t.finger, At(t.where));
        else if (action == "move") es.PointerMove(t.finger, At(t.where));
        else es.PointerUp(t.finger, At(t.where));
        EXPECT_EQ(Held(), t.held) << "step " << i << ": finger " << t.finger << " " << action << " " << t.where;
        ++i;
    }
    // Each script ends with its fingers lifted, so no button may keep the selected tint.
    for (const char* name : kButtons) EXPECT_EQ(Tinted(name)->color, mc->normal) << name << " still tinted";
}

// A slide presses a button only if the touch began on that button's own pair: from right to
// accelerate the held buttons go "R" and then "", and from open screen they stay "". Nitro has no
// partner and stays "N" until the finger lifts. In the last case finger 0 holds accelerate while
// finger 1 slides from left to right, giving "A", "AL", "AR"; finger 0 then slides to brake for
// "BR", and the two lifts leave "B" and "". Neither finger disturbs the other's pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchScripts,
    ::testing::Values(
        TouchCase{"TapAccelerate", {{0, "down", "accelButton", "A"}, {0, "up", "accelButton", ""}}},
        TouchCase{"AccelerateToBrakeAndBack",
                  {{0, "down", "accelButton", "A"},
                   {0, "move", "brakeButton", "B"},
                   {0, "move", "accelButton", "A"},
                   {0, "up", "accelButton", ""}}},
        // The pair's flag outlives the trip over open screen.
        TouchCase{"LeftOffThePairAndBackOntoRight",
                  {{0, "down", "leftButton", "L"},
                   {0, "move", "empty", ""},
                   {0, "move", "rightButton", "R"},
                   {0, "up", "rightButton", ""}}},
        TouchCase{"FromOpenScreenOntoAccelerate",
                  {{0, "down", "empty", ""}, {0, "move", "accelButton", ""}, {0, "up", "accelButton", ""}}},
        TouchCase{"FromOnePairOntoTheOther",
                  {{0, "down", "rightButton", "R"}, {0, "move", "accelButton", ""}, {0, "up", "accelButton", ""}}},
        TouchCase{"NitroHeldWhereverTheFingerGoes",
                  {{0, "down", "nitroButton", "N"},
                   {0, "move", "empty", "N"},
                   {0, "move", "accelButton", "N"},
                   {0, "up", "accelButton", ""}}},
        TouchCase{"BrakeHeldWhileAnotherFingerTapsRight",
                  {{0, "down", "brakeButton", "B"},
                   {1, "down", "rightButton", "BR"},
                   {1, "up", "rightButton", "B"},
                   {0, "up", "brakeButton", ""}}},
        TouchCase{"AccelerateHeldWhileAnotherFingerSlidesLeftToRight",
                  {{0, "down", "accelButton", "A"},
                   {1, "down", "leftButton", "AL"},
                   {1, "move", "rightButton", "AR"},
                   {0, "move", "brakeButton", "BR"},
                   {1, "up", "rightButton", "B"},
                   {0, "up", "brakeButton", ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A pause hides the group under held fingers; their releases never reach the hidden buttons.
TEST_F(TouchRace, HidingTheGroupReleasesWhatItHoldsButKeepsThePairFlags) {
    EventSystem& es = ui.events();
    es.PointerDown(0, At("accelButton"));
    es.PointerDown(1, At("leftButton"));
    // Stops the test here if the presses didn't register; the empty string expected after hiding
    // would otherwise prove nothing.
    ASSERT_EQ(Held(), "AL");
    group->SetActive(false);
    EXPECT_EQ(Held(), "");
    EXPECT_EQ(Tinted("accelButton")->color, mc->normal);
    EXPECT_EQ(Tinted("leftButton")->color, mc->normal);
    // Hiding lets go of the buttons but doesn't end the touches, so both pair flags are still set
    // with nothing held.
    EXPECT_TRUE(mc->clickAccBrk);
    EXPECT_TRUE(mc->clickLeftRight);
    es.PointerUp(1, At("leftButton"));  // lifted while hidden: lost
    // Showing the group again must not press anything by itself, although finger 0 has not been
    // lifted yet.
    group->SetActive(true);
    app.Step(1.0 / 30);
    EXPECT_EQ(Held(), "");
    // This lift comes while the button is visible again, so it arrives and clears the flag that
    // the hiding left set.
    es.PointerUp(0, At("accelButton"));
    EXPECT_EQ(Held(), "");
    EXPECT_FALSE(mc->clickAccBrk);
}

TEST_F(TouchRace, BeforeTheCarExistsPressesOnlyTint) {
    // Undoes the last step of SetUp, which had already given the display a car input.
    hud->ci = nullptr;
    EventSystem& es = ui.events();
    es.PointerDown(0, At("accelButton"));
    EXPECT_EQ(Tinted("accelButton")->color, mc->selected);
    hud->ci = input;  // the car appears while the finger is down: nothing was queued for it
    EXPECT_EQ(Held(), "");
    // The release now has a car input to act on, though that input never saw the press; it must
    // still end with nothing held.
    es.PointerUp(0, At("accelButton"));
    EXPECT_EQ(Held(), "");
}

TEST_F(TouchRace, PressHandlerFiresAtTheTouchNotAtTheRelease) {
    GameObject* o = canvas->CreateChild("pauseTouch");
    o->AddComponent<RectTransform>().Pin({0.5f, 1}, {80, 80}, {0, -60});
    o->AddComponent<Image>();
    auto& ph = o->AddComponent<PressHandler>();
    int presses = 0;
    ph.OnPress.AddListener([&] { ++presses; });
    app.Step(1.0 / 30);
    EventSystem& es = ui.events();
    // The count has to be 1 before the finger lifts. A handler that fired on release would still
    // show 0 here and reach 1 only after the PointerUp, which is why the count is checked twice.
    es.PointerDown(0, es.ScreenCenterOf(*o));
    EXPECT_EQ(presses, 1);
    es.PointerUp(0, es.ScreenCenterOf(*o));
    EXPECT_EQ(presses, 1);
}

// Controls assembled from content: the group and its buttons attached by type name.
TEST_F(TouchRace, ContentAttachedControlsWorkLikeBuiltOnes) {
    // Makes the type names known to the registry; the Create calls below look them up.
    ui::RegisterTouchControls();
    auto& reg = ComponentRegistry::Instance();
    GameObject* pad = canvas->CreateChild("ContentPad");
    pad->AddComponent<RectTransform>().Stretch();
    // Create returns an error text, empty on success. The group's component goes on before the
    // button is made beneath it. The JSON colours differ from one another in hue and alpha, so the
    // tint checks can tell which one was applied.
    ASSERT_EQ(reg.Create("MobileControls", *pad, nlohmann::json::parse(R"({"normal": [0, 0, 1], "selected": [1, 0, 0, 0.5]})")), "");
    GameObject* left = pad->CreateChild("leftButton");
    left->AddComponent<RectTransform>().Pin({0.5f, 0.5f}, {120, 120}, {-80, 0});
    left->AddComponent<Image>();
    left->AddComponent<Button>();
    ASSERT_EQ(reg.Create("MobileClickButton", *left, nlohmann::json::parse(R"({"pair": "LeftRight"})")), "");
    app.Step(1.0 / 30);

    EventSystem& es = ui.events();
    // Finger 3 rather than 0, so the control can't depend on the first finger's number.
    es.PointerDown(3, es.ScreenCenterOf(*left));
    EXPECT_EQ(Held(), "L");
    EXPECT_EQ(left->GetComponent<Image>()->color, Color(1, 0, 0, 0.5f));
    es.PointerUp(3, es.ScreenCenterOf(*left));
    EXPECT_EQ(Held(), "");
    // The "normal" colour was given as three numbers and comes out with alpha 1, while the
    // four-number "selected" keeps its 0.5.
    EXPECT_EQ(left->GetComponent<Image>()->color, Color(0, 0, 1, 1));

    // In order: a pair name that doesn't exist, an unknown key, a colour with two numbers, and a
    // number where onPress doesn't take one.
    const char* rejected[][2] = {{"MobileClickButton", R"({"pair": "Diagonal"})"},
                                 {"MobileClickButton", R"({"bind": "LeftRight"})"},
                                 {"MobileControls", R"({"normal": [1, 0]})"},
                                 {"PressHandler", R"({"onPress": 1})"}};
    for (auto& r : rejected) {
        GameObject* o = canvas->CreateChild("Rejected");
        EXPECT_NE(reg.Create(r[0], *o, nlohmann::json::parse(r[1])), "") << r[0] << " " << r[1];
        // A rejected Create must not leave a half-configured component on the object. Each row
        // gets a fresh object, so an earlier row can't affect the result.
        EXPECT_EQ(o->GetComponentByName(r[0]), nullptr) << r[1];
    }
}

}  // namespace

// Drawn only for a player who uses touch: a finger shows them (and drives at once), a key or a
// pad button hides them again; the mouse changes nothing.
TEST_F(TouchRace, ShownAfterATouchAndHiddenAfterAKeyOrPadPress) {
    // The fixture has no Input module; this test adds one to inject key and pad presses.
    auto& keys = app.AddModule<Input>(false);
    auto& vis = *group->GetComponent<TouchControlsVisibility>();
    auto alpha = [&] { return CanvasGroup::AlphaOf(*ButtonObject("accelButton")); };
    app.Step(1.0 / 30);
    EXPECT_EQ(alpha(), 0.f) << "no one has touched the screen";

    ui.events().PointerDown(EventSystem::kMouse, At("accelButton"));
    ui.events().PointerUp(EventSystem::kMouse, At("accelButton"));
    app.Step(1.0 / 30);
    EXPECT_EQ(alpha(), 0.f) << "a mouse click is not a touch";

    const std::vector<std::function<void(bool)>> presses = {
        [&](bool d) { keys.InjectKey("Right", d); }, [&](bool d) { keys.InjectButton(PadButton::A, d); }};
    // Runs once for the key and once for the pad button. The second round also shows that a touch
    // brings the controls back after they were hidden.
    for (auto& press : presses) {
        ui.events().PointerDown(0, At("accelButton"));
        app.Step(1.0 / 30);
        EXPECT_TRUE(vis.shown);
        EXPECT_EQ(alpha(), 1.f);
        // The controls were still invisible when the finger landed, so zero alpha must not keep a
        // button from taking touches.
        EXPECT_EQ(Held(), "A") << "the hidden button took the first touch";
        ui.events().PointerUp(0, At("accelButton"));
        press(true);
        // The frame runs while the key is down, so the press is there to be seen; it is released
        // only afterwards.
        app.Step(1.0 / 30);
        press(false);
        EXPECT_FALSE(vis.shown);
        EXPECT_EQ(alpha(), 0.f);
    }
}
