/*
 * Checks sliders, toggles and buttons through their values, tints and listeners, and then how
 * keyboard-style navigation moves the selection across a small menu. Input goes through the event
 * system, as taps, drags, directions and submits, while results are read from the widgets
 * themselves. Where a check depends on computed rectangles or on state inherited from a group, a
 * layout pass or an application step comes first. The menu fixture builds on the widget fixture
 * and adds four named buttons that record their clicks.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UITestSupport.h"
#include "engine/core/Fields.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

using namespace engine;

namespace {

struct Widgets : uitest::UIScene {
    // A gauge 300 x 20 whose fill area is the whole slider.
    Slider& MakeSlider(const std::string& name, Vec2 pos = {0, -150}) {
        GameObject* s = ImageAt(canvas, name, {0.5f, 0.5f}, {300, 20}, pos, Color(0.2f, 0.2f, 0.2f));
        GameObject* fill = ImageAt(s, "Fill", {0, 0}, {0, 0}, {}, Color(0.1f, 0.8f, 0.2f));
        // Starts over the full slider; the slider then moves the fill's anchors to show its value.
        fill->GetComponent<RectTransform>()->Stretch();
        auto& slider = s->AddComponent<Slider>();
        slider.fillRect = fill->GetComponent<RectTransform>();
        return slider;
    }
    // Lists a component's fields into a JSON object, which shows the stored values rather than the
    // displayed ones.
    static nlohmann::json Dump(const Component& c) {
        nlohmann::json j = nlohmann::json::object();
        Fields f(j);
        c.ListFields(f);
        return j;
    }
};

// The value is stored as given, and only what is shown is limited to the range: 100.5 is kept,
// displayed as 100 and normalized to 1.
TEST_F(Widgets, SliderBeyondItsMaximumShowsFull) {
    Slider& s = MakeSlider("speedSlider");
    s.SetMinValue(0);
    s.SetMaxValue(100);
    s.SetValue(100.5f);  // an upgraded statistic above the gauge's range
    EXPECT_FLOAT_EQ(s.value(), 100.5f);
    EXPECT_FLOAT_EQ(s.displayedValue(), 100);
    EXPECT_FLOAT_EQ(s.normalizedValue(), 1);
    // The fill's rectangle is read after a layout pass, so that it reflects the new value.
    ui.Layout();
    UIRect fill = s.fillRect->canvasRect();
    UIRect whole = s.gameObject().GetComponent<RectTransform>()->canvasRect();
    EXPECT_NEAR(fill.width, whole.width, 1e-3f);

    s.SetValue(25);
    ui.Layout();
    // 25 of 100 over a width of 300 is 75, and the left edge stays where it was.
    EXPECT_NEAR(s.fillRect->canvasRect().width, 75, 1e-3f);
    EXPECT_NEAR(s.fillRect->canvasRect().x, whole.x, 1e-3f);
    s.SetValue(-5);
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0);

    // A value set before the maximum shows right once the maximum arrives.
    Slider& nitro = MakeSlider("nitroBar", {0, -200});
    // The range is still 0 to 1 at this point. Because 60 is kept rather than cut to 1, raising
    // the maximum to 120 gives 60 / 120 = 0.5.
    nitro.SetValue(60);
    nitro.SetMaxValue(120);
    EXPECT_FLOAT_EQ(nitro.normalizedValue(), 0.5f);
    EXPECT_EQ(Dump(s)["value"], -5);
    EXPECT_EQ(Dump(nitro)["maxValue"], 120);
}

TEST_F(Widgets, SliderFollowsDragAndKeys) {
    Slider& s = MakeSlider("volume");
    s.SetMaxValue(10);
    s.wholeNumbers = true;
    std::vector<float> heard;
    s.onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    Canvas& c = *canvas->GetComponent<Canvas>();
    UIRect r = s.gameObject().GetComponent<RectTransform>()->canvasRect();
    // Points are taken at 30 and 80 percent of the width in canvas units, then converted to the
    // screen pixels that pointers use.
    Vec2 at30 = c.ToScreen({r.x + r.width * 0.3f, r.center().y});
    Vec2 at80 = c.ToScreen({r.x + r.width * 0.8f, r.center().y});
    events().PointerDown(0, at30);
    events().PointerMove(0, at80);
    events().PointerUp(0, at80);
    // The press itself jumps to 3 and the drag goes on to 8; the release reports nothing more.
    EXPECT_EQ(heard, (std::vector<float>{3, 8}));

    events().SetSelected(&s.gameObject());
    // On a selected slider, left and right change the value by one step instead of moving the
    // selection: 8 to 9, then down twice to 7.
    events().Navigate(MoveDirection::Right);
    EXPECT_FLOAT_EQ(s.value(), 9);
    events().Navigate(MoveDirection::Left);
    events().Navigate(MoveDirection::Left);
    EXPECT_FLOAT_EQ(s.value(), 7);
}

TEST_F(Widgets, ToggleFlipsOnTapAndShowsItsMarkOnlyWhenOn) {
    GameObject* t = ImageAt(canvas, "soundToggle", {0.5f, 0.5f}, {60, 60});
    GameObject* mark = ImageAt(t, "Checkmark", {0.5f, 0.5f}, {40, 40}, {}, Color::Black());
    // Taps pass through the mark and land on the toggle's own picture.
    mark->GetComponent<Image>()->raycastTarget = false;
    auto& toggle = t->AddComponent<Toggle>();
    toggle.graphic = mark->GetComponent<Image>();
    std::vector<bool> heard;
    toggle.onValueChanged.AddListener([&](bool on) { heard.push_back(on); });

    // Applies the starting state, which hides the mark of a toggle that is off.
    ui.Layout();
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FLOAT_EQ(mark->GetComponent<Image>()->crossAlpha, 0);
    EXPECT_TRUE(events().Click("soundToggle"));
    EXPECT_TRUE(toggle.isOn());
    EXPECT_FLOAT_EQ(mark->GetComponent<Image>()->crossAlpha, 1);
    events().SetSelected(t);
    events().Submit();
    EXPECT_FALSE(toggle.isOn());
    toggle.SetIsOnWithoutNotify(true);
    // The tap and the submit were heard, but the silent set was not, although it did turn the
    // toggle on again.
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(Dump(toggle)["isOn"], true);

    toggle.interactable = false;
    // The tap is ignored, so the toggle keeps the state it had.
    events().Click("soundToggle");
    EXPECT_TRUE(toggle.isOn());
}

// Walks one button through pressed, normal, highlighted and disabled, and compares the picture's
// tint for the pressed and disabled states.
TEST_F(Widgets, ButtonTintFollowsPointerAndGroupState) {
    Button& b = ButtonAt(canvas, "okButton", {0.5f, 0.5f}, {200, 80});
    b.navigation = Navigation::None();  // a tap does not leave it selected
    Graphic& g = *b.target();
    Vec2 c = Center(&b.gameObject());
    events().PointerDown(0, c);
    EXPECT_EQ(b.currentState(), SelectionState::Pressed);
    EXPECT_EQ(g.crossColor, b.colors.pressedColor);
    // The button reaches 120 pixels to each side, so 400 is well off it. The pressed look ends at
    // once, while the finger is still down.
    events().PointerMove(0, c + Vec2{400, 0});
    EXPECT_EQ(b.currentState(), SelectionState::Normal);
    events().PointerUp(0, c + Vec2{400, 0});
    events().PointerMove(EventSystem::kMouse, c);
    EXPECT_EQ(b.currentState(), SelectionState::Highlighted);

    // A group that is not interactable disables everything under it.
    auto& group = canvas->AddComponent<CanvasGroup>();
    group.interactable = false;
    ui.Layout();
    EXPECT_FALSE(b.IsInteractable());
    EXPECT_EQ(g.crossColor, b.colors.disabledColor);
    EXPECT_EQ(Dump(b)["interactable"], true);  // its own flag is untouched
}

TEST_F(Widgets, FramesWithoutDrawingStillRefreshWidgets) {
    // Content that wires the fill after setting the value, in a run that never draws.
    GameObject* s = ImageAt(canvas, "gauge", {0.5f, 0.5f}, {300, 20});
    auto& slider = s->AddComponent<Slider>();
    slider.SetValue(0.25f);
    GameObject* fill = ImageAt(s, "Fill", {0, 0}, {0, 0});
    fill->GetComponent<RectTransform>()->Stretch();
    // Nothing sets the value again after this, so the step below has to bring the fill up to date
    // by itself.
    slider.fillRect = fill->GetComponent<RectTransform>();
    Button& b = ButtonAt(canvas, "buy", {0.5f, 0.5f}, {100, 50}, {0, 100});
    canvas->AddComponent<CanvasGroup>().interactable = false;
    // One step must do what other tests get from an explicit layout call: move the fill's anchor
    // to 0.25 and tint the button for its disabled group.
    app.Step(1.0 / 30);
    EXPECT_FLOAT_EQ(slider.fillRect->anchorMax.x, 0.25f);
    EXPECT_EQ(b.target()->crossColor, b.colors.disabledColor);
}

// Three buttons in a row and one below the middle one.
struct Menu : Widgets {
    Button *play = nullptr, *garage = nullptr, *levels = nullptr, *settings = nullptr;
    std::vector<std::string> clicked;
    void SetUp() override {
        Widgets::SetUp();
        play = &Named("playGameButton", {-250, 0});
        garage = &Named("garageButton", {0, 0});
        levels = &Named("levelsButton", {250, 0});
        settings = &Named("settingsButton", {0, -250});
    }
    Button& Named(const std::string& name, Vec2 pos) {
        Button& b = ButtonAt(canvas, name, {0.5f, 0.5f}, {200, 80}, pos);
        // The name is captured by copy, because the parameter is a reference that may not outlive
        // this call, while the listener does.
        b.onClick.AddListener([this, name] { clicked.push_back(name); });
        return b;
    }
    // A readable name for the current selection, with "none" when there is nothing selected.
    std::string Selected() {
        GameObject* o = events().currentSelected();
        return o ? o->name : "none";
    }
};

// Walks right from play to garage, down to settings, back up and right again to levels. From
// settings, up finds garage, which lies straight above, rather than one of the outer buttons.
TEST_F(Menu, DirectionsMoveTheSelectionAndSubmitClicks) {
    events().Navigate(MoveDirection::Right);  // nothing selected and no first: nothing
    EXPECT_EQ(Selected(), "none");
    events().firstSelected = &play->gameObject();
    events().Navigate(MoveDirection::Right);  // the first direction selects the first button
    EXPECT_EQ(Selected(), "playGameButton");
    EXPECT_EQ(play->currentState(), SelectionState::Selected);

    events().Navigate(MoveDirection::Right);
    EXPECT_EQ(Selected(), "garageButton");
    EXPECT_EQ(play->currentState(), SelectionState::Normal);
    events().Navigate(MoveDirection::Down);
    EXPECT_EQ(Selected(), "settingsButton");
    events().Navigate(MoveDirection::Down);  // nothing further down
    EXPECT_EQ(Selected(), "settingsButton");
    events().Navigate(MoveDirection::Up);
    events().Navigate(MoveDirection::Right);
    EXPECT_EQ(Selected(), "levelsButton");
    events().Submit();
    EXPECT_EQ(clicked, (std::vector<std::string>{"levelsButton"}));
}

// Moves once from the garage button under each mode. An expected name of garageButton means that
// the selection must stay where it is.
TEST_F(Menu, NavigationModesLimitWhereTheSelectionGoes) {
    struct Case {
        NavigationMode mode;
        MoveDirection dir;
        const char* expected;
    };
    const Case cases[] = {
        {NavigationMode::None, MoveDirection::Right, "garageButton"},
        {NavigationMode::Horizontal, MoveDirection::Down, "garageButton"},
        {NavigationMode::Horizontal, MoveDirection::Left, "playGameButton"},
        {NavigationMode::Vertical, MoveDirection::Right, "garageButton"},
        {NavigationMode::Vertical, MoveDirection::Down, "settingsButton"},
        {NavigationMode::Explicit, MoveDirection::Right, "settingsButton"},  // named below
        {NavigationMode::Explicit, MoveDirection::Left, "garageButton"},     // none named
    };
    for (const Case& c : cases) {
        // A fresh value drops what the previous case left. The link to settings is set in every
        // case, yet only the explicit mode may follow it: with Vertical, a move to the right still
        // stays on garage.
        garage->navigation = Navigation{c.mode, {}, {}, {}, {}};
        garage->navigation.selectOnRight = settings;
        // An earlier case may have moved the selection, so each one starts again from garage.
        events().SetSelected(&garage->gameObject());
        events().Navigate(c.dir);
        EXPECT_EQ(Selected(), c.expected) << "mode " << int(c.mode) << " direction " << int(c.dir);
    }
}

TEST_F(Menu, ControlsWithoutNavigationAreSkippedAndTapsDoNotSelectThem) {
    garage->navigation = Navigation::None();
    events().SetSelected(&play->gameObject());
    // Levels lies in the same direction beyond garage, so it becomes the next candidate.
    events().Navigate(MoveDirection::Right);  // garage is passed over
    EXPECT_EQ(Selected(), "levelsButton");

    // A tap on a control with navigation clears the old selection and selects it; a tap on
    // one without navigation only clears it.
    EXPECT_TRUE(events().Click("settingsButton"));
    EXPECT_EQ(Selected(), "settingsButton");
    // The click still reaches the garage button; having no navigation affects the selection, not
    // the tap.
    EXPECT_TRUE(events().Click("garageButton"));
    EXPECT_EQ(Selected(), "none");
    EXPECT_EQ(clicked, (std::vector<std::string>{"settingsButton", "garageButton"}));

    // A hidden selection counts as none.
    events().SetSelected(&levels->gameObject());
    levels->gameObject().SetActive(false);
    EXPECT_EQ(Selected(), "none");
    events().Submit();
    // Still the two clicks from the taps above: submitting with a hidden selection reaches no
    // button.
    EXPECT_EQ(clicked.size(), 2u);
}

}  // namespace
