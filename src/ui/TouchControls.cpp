/*
 * Builds the touch driving controls in code, and registers their components so that content can
 * build them too. Both ways meet in BindTouchButton, which connects a button's events to the
 * handlers of its pair. At run time an event passes from MobileClickButton through a Forward
 * listener to the MobileControls found above the button. BuildTouchControls creates the group
 * first, then each button with ControlButton, and last the icon inside it.
 */
#include "ui/TouchControls.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/MobileClickButton.h"
#include "ui/MobileControls.h"
#include "ui/PressHandler.h"
#include "ui/TouchControlsVisibility.h"

namespace ui {

namespace {

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::ImageShape;
using engine::RectTransform;
using engine::Vec2;
using nlohmann::json;

// The search runs anew for each event and gives null for a null button or one with no group above
// it; the listener then does nothing.
MobileControls* ControlsOf(Button* b) { return b ? b->gameObject().GetComponentInParent<MobileControls>() : nullptr; }

// A listener that calls one handler of the group above the button it is given.
template <void (MobileControls::*Handler)(Button*)>
void Forward(engine::UIEvent<Button*>& event) {
    // The handler is a template argument, so the lambda captures nothing and holds no pointer that
    // could tie a copied button to the old group.
    event.AddListener([](Button* b) {
        if (MobileControls* mc = ControlsOf(b)) (mc->*Handler)(b);
    });
}

// ---------------------------------------------------------------- layout

GameObject* Node(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pivot, Vec2 size, Vec2 position) {
    GameObject* o = parent->CreateChild(name);
    o->AddComponent<RectTransform>().Pin(anchor, pivot, size, position);
    return o;
}

// A drawn part of an icon, centred at `position` inside its button; touches pass through it.
Image& Icon(GameObject* parent, const std::string& name, ImageShape shape, Color color, Vec2 size,
            Vec2 position = {0, 0}) {
    GameObject* o = Node(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
    auto& img = o->AddComponent<Image>();
    img.shape = shape;
    img.color = color;
    img.raycastTarget = false;
    return img;
}

const Color kInk = Color::Hex(0x0b1020, 0.6f);

Button& ControlButton(GameObject* group, const std::string& name, ImageShape shape, Vec2 corner, Vec2 size,
                      Vec2 position, Color normal, TouchPair pair) {
    // The corner serves as both anchor and pivot, so position is the distance from the parent's
    // corner to the same corner of the button. From the right edge x must therefore be negative.
    GameObject* o = Node(group, name, corner, corner, size, position);
    auto& img = o->AddComponent<Image>();
    img.shape = shape;
    img.cornerRadius = 28;
    img.color = normal;
    img.outlineWidth = 3;
    img.outlineColor = Color(1, 1, 1, 0.75f);
    auto& b = o->AddComponent<Button>();
    // The group's tints are the only state colours: the button's own tint would darken them.
    b.transition = engine::Transition::None;
    // Driving controls are not part of the menu focus order.
    b.navigation = engine::Navigation::None();
    // Names the plate image as the button's graphic, which is what MobileControls::Tint colours
    // when the button is pressed or released.
    b.targetGraphic = &img;
    BindTouchButton(o->AddComponent<MobileClickButton>(), pair);
    return b;
}

void Arrow(GameObject* button, bool pointsLeft) {
    // Points run from 0 to 1 across the icon, with the tip at (0, 0.5). The right arrow mirrors x,
    // which moves the tip to (1, 0.5).
    std::vector<Vec2> left = {{0.f, 0.5f}, {0.5f, 1.f}, {0.5f, 0.7f}, {1.f, 0.7f}, {1.f, 0.3f}, {0.5f, 0.3f}, {0.5f, 0.f}};
    auto& a = Icon(button, "Arrow", ImageShape::Polygon, Color::White(), {84, 68});
    for (Vec2& p : left) a.polygon.push_back(pointsLeft ? p : Vec2(1.f - p.x, p.y));
}

// A pedal plate with grip ribs across it.
void Pedal(GameObject* button, Vec2 size, Color plate, int ribs) {
    auto& p = Icon(button, "Pedal", ImageShape::RoundedRectangle, plate, size);
    p.cornerRadius = 12;
    p.outlineWidth = 2;
    p.outlineColor = kInk;
    GameObject* plateObj = &p.gameObject();
    // Dividing by ribs + 1 leaves the same pitch at both ends as between ribs. A plate 112 high
    // with 4 ribs has a pitch of 22.4, so the ribs sit at -33.6, -11.2, 11.2 and 33.6 from its
    // centre.
    const float pitch = size.y / float(ribs + 1);
    for (int i = 0; i < ribs; ++i) {
        float y = -size.y / 2 + pitch * float(i + 1);
        auto& r = Icon(plateObj, "Rib" + std::to_string(i + 1), ImageShape::RoundedRectangle, kInk,
                       {size.x * 0.68f, 6}, {0, y});
        r.cornerRadius = 3;
    }
}

void Flame(GameObject* button) {
    // A teardrop, tip up: x = sin t · sin(t/2), y = cos t.
    std::vector<Vec2> shape;
    // The loop stops one step short of the full turn, so the tip is not added twice.
    for (int i = 0; i < 28; ++i) {
        const float t = 6.2831853f * float(i) / 28.f;
        // Scaled and shifted to fit 0 to 1: i = 0 gives the tip (0.5, 1), i = 7 the right side at
        // about (0.84, 0.5), and i = 14 the bottom (0.5, 0).
        shape.push_back({0.5f + 0.48f * std::sin(t) * std::sin(t / 2), 0.5f + 0.5f * std::cos(t)});
    }
    auto& outer = Icon(button, "Flame", ImageShape::Polygon, Color::Hex(0xff922b), {66, 88}, {0, 2});
    outer.polygon = shape;
    outer.outlineWidth = 2;
    outer.outlineColor = kInk;
    // The core is a child of the outer flame and reuses its outline. Lowered by 14, it spans -38
    // to 10 vertically, inside the outer flame's -44 to 44.
    auto& inner = Icon(&outer.gameObject(), "Core", ImageShape::Polygon, Color::Hex(0xffe066), {34, 48}, {0, -14});
    inner.polygon = shape;
}

}  // namespace

// Listeners are only added here and earlier ones are not cleared, so call this once for each
// button.
void BindTouchButton(MobileClickButton& b, TouchPair pair) {
    switch (pair) {
        case TouchPair::AccBrk:
            Forward<&MobileControls::OnPointerDownAccBrk>(b.OnDown);
            Forward<&MobileControls::OnPointerUpAccBrk>(b.OnUp);
            Forward<&MobileControls::OnPointerEnterAccBrk>(b.OnEnter);
            Forward<&MobileControls::OnPointerExitAccBrk>(b.OnExit);
            break;
        case TouchPair::LeftRight:
            Forward<&MobileControls::OnPointerDownLeftRight>(b.OnDown);
            Forward<&MobileControls::OnPointerUpLeftRight>(b.OnUp);
            Forward<&MobileControls::OnPointerEnterLeftRight>(b.OnEnter);
            Forward<&MobileControls::OnPointerExitLeftRight>(b.OnExit);
            break;
        case TouchPair::Nitro:
            Forward<&MobileControls::OnPointerDownNitro>(b.OnDown);
            Forward<&MobileControls::OnPointerUpNitro>(b.OnUp);
            break;
    }
}

void RegisterTouchControls() {
    engine::RegisterComponent<MobileControls>("MobileControls");
    engine::RegisterComponent<PressHandler>("PressHandler");
    // "pair" is for content alone: it wires the button to its pair's handlers once attached.
    engine::ComponentRegistry::Instance().Register("MobileClickButton", [](GameObject& o, engine::ComponentFields& f) {
        // The fields are read into a temporary component first, so a failure leaves the object
        // without a half-configured one.
        MobileClickButton probe;
        probe.ReadFields(f);
        std::optional<TouchPair> pair;
        if (const json* p = f.Take("pair")) {
            // A value that is not a string ends in the same failure as an unknown name. Leaving
            // the field out is allowed and gives a button with no listeners from here.
            const std::string s = p->is_string() ? p->get<std::string>() : std::string();
            if (s == "AccBrk") pair = TouchPair::AccBrk;
            else if (s == "LeftRight") pair = TouchPair::LeftRight;
            else if (s == "Nitro") pair = TouchPair::Nitro;
            else f.Fail("pair", "not \"AccBrk\", \"LeftRight\" or \"Nitro\"");
        }
        f.Finish();
        // Asked after every field has been read and Finish has run, so a failure in any of these
        // steps stops the component from being added.
        if (!f.ok()) return;
        auto& b = o.AddComponent<MobileClickButton>(probe);
        // Listeners go on the attached component, since the probe is gone when this function
        // returns.
        if (pair) BindTouchButton(b, *pair);
    });
}

GameObject* BuildTouchControls(GameObject* parent, std::string_view name) {
    using L = TouchLayout;
    GameObject* group = parent->CreateChild(std::string(name));
    group->AddComponent<RectTransform>().Stretch();
    // Created before the buttons because its normal colour paints their plates, the same colour
    // that Release puts back later.
    auto& mc = group->AddComponent<MobileControls>();
    // The right side of the assignment is evaluated first, so the canvas group exists before the
    // component that refers to it.
    group->AddComponent<TouchControlsVisibility>().group = &group->AddComponent<engine::CanvasGroup>();

    // Tilt pair at the lower left, for the left thumb.
    Button& left = ControlButton(group, "leftButton", ImageShape::RoundedRectangle, {0, 0}, {L::kTilt, L::kTilt},
                                 {L::kMargin, L::kMargin}, mc.normal, TouchPair::LeftRight);
    Arrow(&left.gameObject(), true);
    // Starts one button and one gap further in: x = 22 + 140 + 14 = 176, so it ends at 316.
    Button& right = ControlButton(group, "rightButton", ImageShape::RoundedRectangle, {0, 0}, {L::kTilt, L::kTilt},
                                  {L::kMargin + L::kTilt + L::kGap, L::kMargin}, mc.normal, TouchPair::LeftRight);
    Arrow(&right.gameObject(), false);

    // Pedals at the lower right for the right thumb: the accelerator in the corner, taller,
    // the brake beside it, the nitro above the brake. Nothing reaches the middle of the screen,
    // where the camera holds the car and the road ahead of it.
    Button& accel = ControlButton(group, "accelButton", ImageShape::RoundedRectangle, {1, 0},
                                  {L::kPedalWidth, L::kAccelHeight}, {-L::kMargin, L::kMargin}, mc.normal,
                                  TouchPair::AccBrk);
    Pedal(&accel.gameObject(), {62, 112}, Color::Hex(0x69db7c), 4);
    // Mirrors the right tilt button's offset: its right edge lies 176 from the screen's right edge
    // and its left edge 316.
    Button& brake = ControlButton(group, "brakeButton", ImageShape::RoundedRectangle, {1, 0},
                                  {L::kPedalWidth, L::kBrakeHeight}, {-(L::kMargin + L::kPedalWidth + L::kGap), L::kMargin},
                                  mc.normal, TouchPair::AccBrk);
    Pedal(&brake.gameObject(), {88, 64}, Color::Hex(0xff6b6b), 3);
    // Half the width difference, (140 - 120) / 2 = 10, centres the nitro over the brake: its right
    // edge lies 186 in. Its bottom is at 22 + 120 + 14 = 156 and its top at 276, which equals
    // kTop.
    Button& nitro = ControlButton(group, "nitroButton", ImageShape::Circle, {1, 0}, {L::kNitro, L::kNitro},
                                  {-(L::kMargin + L::kPedalWidth + L::kGap + (L::kPedalWidth - L::kNitro) / 2),
                                   L::kMargin + L::kBrakeHeight + L::kGap},
                                  mc.normal, TouchPair::Nitro);
    Flame(&nitro.gameObject());
    return group;
}

}  // namespace ui
