// The bindings table: clashes when binding, pad bindings per model, the file form.
#include <gtest/gtest.h>

#include <functional>

#include "engine/platform/Bindings.h"
#include "engine/platform/Input.h"

using namespace engine;

namespace {

Bindings Table() {
    Bindings b;
    b.Declare("throttle", "Throttle", "drive", {"Up", "W"}, {PadInput::Of(PadAxis::TriggerRight)});
    b.Declare("nitro", "Nitro", "drive", {"Left Shift", "N"}, {PadInput::Of(PadButton::A)});
    b.Declare("menuUp", "Menu up", "menu", {"Up"}, {PadInput::Of(PadButton::DpadUp)});
    b.Declare("select", "Select", "menu", {"Return"}, {PadInput::Of(PadButton::A)});
    b.Declare("pause", "Pause", Bindings::kEverywhere, {"P"}, {PadInput::Of(PadButton::Start)});
    return b;
}

using Keys = std::vector<std::string>;

}  // namespace

TEST(Bindings, BindingAKeyTakesItOffTheActionsItWouldClashWith) {
    Bindings b = Table();
    ASSERT_TRUE(b.BindKey("nitro", "up"));  // spelled as the player's file might
    EXPECT_EQ(b.Keys("nitro"), Keys{"Up"});
    EXPECT_EQ(b.Keys("throttle"), Keys{"W"});  // same group: taken off
    EXPECT_EQ(b.Keys("menuUp"), Keys{"Up"});   // a menu key may also drive
    ASSERT_TRUE(b.BindKey("throttle", "P"));   // a key used everywhere clashes with all
    EXPECT_EQ(b.Keys("pause"), Keys{});
    EXPECT_FALSE(b.BindKey("throttle", "NoSuchKey"));
    EXPECT_FALSE(b.BindKey("fly", "F"));
    EXPECT_EQ(b.Keys("throttle"), Keys{"P"});
    b.ResetToDefaults();
    EXPECT_EQ(b.Keys("throttle"), (Keys{"Up", "W"}));
    EXPECT_EQ(b.Keys("pause"), Keys{"P"});
}

TEST(Bindings, PadBindingsAreKeptPerModel) {
    Bindings b = Table();
    ASSERT_TRUE(b.BindPad("nitro", "Pad One", PadInput::Of(PadButton::Y)));
    EXPECT_EQ(b.Pad("nitro", "Pad One"), std::vector{PadInput::Of(PadButton::Y)});
    EXPECT_EQ(b.Pad("throttle", "Pad One"), std::vector{PadInput::Of(PadAxis::TriggerRight)});  // the rest as default
    EXPECT_EQ(b.Pad("nitro", "Pad Two"), std::vector{PadInput::Of(PadButton::A)});
    EXPECT_EQ(b.Pad("nitro"), std::vector{PadInput::Of(PadButton::A)});

    // Through the file form and back, with another table reading it.
    std::vector<std::string> warnings;
    Bindings read = Table();
    read.FromJson(b.ToJson(), warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(read.Pad("nitro", "Pad One"), std::vector{PadInput::Of(PadButton::Y)});
    EXPECT_EQ(read.Pad("nitro", "Pad Two"), std::vector{PadInput::Of(PadButton::A)});
    EXPECT_EQ(read.ToJson(), b.ToJson());
}

TEST(Bindings, AFileWithBadEntriesKeepsTheGoodOnes) {
    Bindings b = Table();
    std::vector<std::string> warnings;
    b.FromJson(nlohmann::json::parse(R"({
        "keys": {"throttle": ["K", "NoSuchKey", 7, "k"], "fly": ["F"], "nitro": "N"},
        "pads": {"default": {"nitro": ["Y", "LeftX-", "Trigger"], "throttle": ["TriggerLeft"]},
                 "Odd Pad": []}})"),
               warnings);
    EXPECT_EQ(b.Keys("throttle"), Keys{"K"});
    EXPECT_EQ(b.Keys("nitro"), (Keys{"Left Shift", "N"}));  // not a list: left as it was
    EXPECT_EQ(b.Pad("nitro"), (std::vector{PadInput::Of(PadButton::Y), PadInput::Of(PadAxis::LeftX, -1)}));
    EXPECT_EQ(b.Pad("throttle"), std::vector{PadInput::Of(PadAxis::TriggerLeft)});
    EXPECT_EQ(warnings.size(), 6u);  // NoSuchKey, 7, fly, nitro's keys, "Trigger", the odd pad
}

TEST(PadInput, NamesReadBack) {
    for (const char* name : {"A", "DpadLeft", "Back", "LeftX-", "LeftY+", "RightX-", "TriggerLeft", "TriggerRight"}) {
        auto in = PadInput::Parse(name);
        ASSERT_TRUE(in) << name;
        EXPECT_EQ(in->Name(), name);
    }
    for (const char* bad : {"", "LeftX", "TriggerLeft-", "Q", "LeftX--"}) EXPECT_FALSE(PadInput::Parse(bad)) << bad;
}

TEST(InputActions, ReadKeysAndPadThroughTheBindings) {
    Input in(false);
    in.bindings() = Table();
    in.InjectAxis(PadAxis::TriggerRight, 0.3f);
    in.BeginFrame();
    EXPECT_FALSE(in.GetAction("throttle"));  // a light touch is not "held"...
    EXPECT_FLOAT_EQ(in.GetActionValue("throttle"), 0.3f);  // ...but it has its travel
    in.InjectAxis(PadAxis::TriggerRight, 0.8f);
    in.BeginFrame();
    EXPECT_TRUE(in.GetActionDown("throttle"));
    EXPECT_TRUE(in.GetAction("throttle", Input::Device::Pad));
    EXPECT_FALSE(in.GetAction("throttle", Input::Device::Keys));
    in.BeginFrame();
    EXPECT_TRUE(in.GetAction("throttle"));
    EXPECT_FALSE(in.GetActionDown("throttle"));  // down once

    in.InjectKey("w", true);
    in.BeginFrame();
    EXPECT_EQ(in.keyDownThisFrame(), "W");
    EXPECT_FLOAT_EQ(in.GetActionValue("throttle"), 1.f);
    in.ConsumeKeyDown("W");
    EXPECT_FALSE(in.GetActionDown("throttle", Input::Device::Keys));

    // A pad model with its own bindings: its inputs count once it is the connected pad.
    in.bindings().BindPad("nitro", "Pad One", PadInput::Of(PadButton::Y));
    in.InjectButton(PadButton::Y, true);
    in.BeginFrame();
    EXPECT_FALSE(in.GetAction("nitro"));
    in.InjectPad("Pad One", true);
    in.BeginFrame();
    EXPECT_EQ(in.padModel(), "Pad One");
    EXPECT_TRUE(in.GetAction("nitro"));

    // Let go and pressed again: the pad's inputs follow every change of its buttons and axes.
    in.InjectButton(PadButton::Y, false);
    in.InjectAxis(PadAxis::TriggerRight, 0);
    in.BeginFrame();
    EXPECT_FALSE(in.GetAction("nitro"));
    EXPECT_FLOAT_EQ(in.GetActionValue("throttle", Input::Device::Pad), 0.f);
    in.InjectButton(PadButton::Y, true);
    in.BeginFrame();
    EXPECT_TRUE(in.GetActionDown("nitro"));
    EXPECT_TRUE(in.AnyKeyOrButtonDown());
    in.ConsumePadDown(PadInput::Of(PadButton::Y));
    EXPECT_FALSE(in.AnyKeyOrButtonDown()) << "the press was taken";
    in.InjectPad("Pad One", false);  // unplugged: what it held is let go
    in.InjectPad("Pad One", true);
    in.BeginFrame();
    EXPECT_FALSE(in.GetAction("nitro"));
    in.InjectAxis(PadAxis::TriggerRight, 0.9f);
    in.BeginFrame();
    EXPECT_TRUE(in.GetAction("throttle", Input::Device::Pad));
}

// A frame with nothing down says so, and then no action reads down; one with a press, a pad
// button or a stick's move does not, and the press handlers hear of it before anyone reads it.
TEST(InputActions, AFrameWithNothingDownSaysSo) {
    Input in(false);
    in.bindings() = Table();
    int heard = 0;
    const int id = in.SubscribePresses([&] { ++heard; });
    struct Case {
        const char* what;
        std::function<void()> inject;
        bool nothingDown;
    };
    const Case cases[] = {
        {"no input", [] {}, true},
        {"a key goes down", [&] { in.InjectKey("P", true); }, false},
        {"and is held", [] {}, true},
        {"and let go", [&] { in.InjectKey("P", false); }, true},
        {"a pad button goes down", [&] { in.InjectButton(PadButton::Start, true); }, false},
        {"and is held", [] {}, true},
        {"a trigger moves", [&] { in.InjectAxis(PadAxis::TriggerRight, 0.8f); }, false},
        {"and stays", [] {}, true},
        {"and goes back", [&] { in.InjectAxis(PadAxis::TriggerRight, 0); }, false},
    };
    int expectHeard = 0;
    for (const Case& c : cases) {
        c.inject();
        in.BeginFrame();
        EXPECT_EQ(in.NothingDown(), c.nothingDown) << c.what;
        if (c.nothingDown) {
            for (const char* action : {"pause", "throttle", "select"}) {
                EXPECT_FALSE(in.GetActionDown(action)) << c.what << ": " << action;
            }
        }
        expectHeard += c.nothingDown ? 0 : 1;
        EXPECT_EQ(heard, expectHeard) << c.what;
    }
    in.InjectKey("Return", true);
    in.BeginFrame();
    in.ConsumeAllDown();
    EXPECT_TRUE(in.NothingDown()) << "every press taken";
    in.UnsubscribePresses(id);
    in.InjectKey("W", true);
    in.BeginFrame();
    EXPECT_EQ(heard, expectHeard + 1) << "unsubscribed";
}
