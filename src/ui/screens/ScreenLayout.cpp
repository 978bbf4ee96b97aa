/*
 * Builds the menu and dialog pieces that the screen builders put together: nodes, panels, labels,
 * buttons, scenery and the logo. Larger pieces are composed from smaller ones, down to Node and
 * Pinned, which create a child object and give it its rectangle. The functions keep no state
 * between calls; the result lives in the object tree under the parent passed in, and what they
 * return is there for further adjustment. The order of creation matters, because later siblings
 * draw over earlier ones: shadows, bases and backdrops come before what they lie under. A
 * background screen calls Scenery first, then adds its content, and may hand that range of
 * children to FitAboveBanner.
 */
#include "ui/screens/ScreenLayout.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "state/ScreenNames.h"
#include "ui/BannerFit.h"
#include "ui/ClickButton.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::ImageShape;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Vec2;

namespace {

// The face of a rectangular button runs from top to bottom as a gradient, while edge colours its
// outline, its base and the outline of its text. A round button has a flat face and uses only
// bottom and edge.
struct ButtonColors {
    Color top, bottom, edge;
};

ButtonColors ColorsOf(ScreenLayout::ButtonStyle style) {
    switch (style) {
        case ScreenLayout::ButtonStyle::Primary: return {Color::Hex(0xffb22e), Color::Hex(0xf0641e), Color::Hex(0x8a2e0b)};
        case ScreenLayout::ButtonStyle::Secondary: return {Color::Hex(0x4fb3ff), Color::Hex(0x1f6fd1), Color::Hex(0x0d3a78)};
        case ScreenLayout::ButtonStyle::Accent: return {Color::Hex(0x7be07b), Color::Hex(0x2f9e44), Color::Hex(0x145a26)};
        case ScreenLayout::ButtonStyle::Danger: return {Color::Hex(0xff6b6b), Color::Hex(0xc92a2a), Color::Hex(0x6b1010)};
        case ScreenLayout::ButtonStyle::Dark: return {Color::Hex(0x3a4a6b), Color::Hex(0x1c2740), Color::Hex(0x0a0f1c)};
    }
    // Reached only by a value outside the cases above. A new style needs its own case, or it shows
    // up as a white button with a black edge.
    return {Color::White(), Color::White(), Color::Black()};
}

// The face must already be on the object, since the button keeps a pointer to it for its tints.
// ClickButton gets no arguments here: the command string reaches the object only as its name. With
// sendsCommand false the caller has to add its own click listener.
void MakeClickable(GameObject* o, Image& face, bool sendsCommand) {
    auto& button = o->AddComponent<engine::Button>();
    button.targetGraphic = &face;
    button.colors.highlightedColor = Color(1.08f, 1.08f, 1.08f, 1);
    button.colors.pressedColor = Color(0.8f, 0.8f, 0.8f, 1);
    if (sendsCommand) o->AddComponent<ClickButton>();
}

}  // namespace

GameObject* ScreenLayout::Node(GameObject* parent, const std::string& name) {
    GameObject* o = parent->CreateChild(name);
    o->AddComponent<RectTransform>().Stretch();
    return o;
}

GameObject* ScreenLayout::Pinned(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 position) {
    GameObject* o = parent->CreateChild(name);
    o->AddComponent<RectTransform>().Pin(anchor, size, position);
    return o;
}

// Returns the existing rectangle or adds one, so it also works on an object fresh from
// CreateChild, which has none yet.
RectTransform& ScreenLayout::Rect(GameObject* object) {
    if (auto* rt = object->GetComponent<RectTransform>()) return *rt;
    return object->AddComponent<RectTransform>();
}

GameObject* ScreenLayout::Screen(GameObject* canvas, const std::string& name) {
    GameObject* s = Node(canvas, name);
    // Hidden before anything is built on it, so a half-built screen does not show; whoever shows
    // the screen must activate it.
    s->SetActive(false);
    return s;
}

// Leaves raycastTarget at the Image's default. Callers that need the fill to catch clicks set it
// on the returned image.
Image& ScreenLayout::Fill(GameObject* parent, const std::string& name, Color top, Color bottom) {
    GameObject* o = Node(parent, name);
    auto& img = o->AddComponent<Image>();
    img.color = top;
    img.gradient = true;
    img.gradientBottom = bottom;
    return img;
}

Image& ScreenLayout::Panel(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 position) {
    // A soft drop shadow under the panel.
    GameObject* shadow = Pinned(parent, name + "Shadow", anchor, size, position + Vec2(6, -8));
    auto& s = shadow->AddComponent<Image>();
    s.shape = ImageShape::RoundedRectangle;
    s.cornerRadius = 22;
    s.color = Color(0, 0, 0, 0.35f);
    s.raycastTarget = false;

    // The panel is a sibling of its shadow, not its parent, so moving or hiding the panel alone
    // leaves the shadow where it was.
    GameObject* o = Pinned(parent, name, anchor, size, position);
    auto& img = o->AddComponent<Image>();
    img.shape = ImageShape::RoundedRectangle;
    img.cornerRadius = 22;
    img.color = Palette::panelTop.WithAlpha(0.94f);
    img.gradient = true;
    img.gradientBottom = Palette::panelBottom.WithAlpha(0.96f);
    img.outlineWidth = 3;
    img.outlineColor = Palette::panelEdge;
    return img;
}

Image& ScreenLayout::Shape(GameObject* parent, const std::string& name, ImageShape shape, Color color, Vec2 anchor,
                           Vec2 size, Vec2 position) {
    GameObject* o = Pinned(parent, name, anchor, size, position);
    auto& img = o->AddComponent<Image>();
    img.shape = shape;
    img.color = color;
    // Shapes are decoration: clicks pass through them to what lies behind, such as the face of a
    // button under its gloss.
    img.raycastTarget = false;
    return img;
}

// Corners are fractions of the parent's rectangle with y pointing up, so {0, 0} is the bottom left
// and {1, 1} the top right. The drawing therefore stretches with its parent and needs no scaling
// of its own.
Image& ScreenLayout::Polygon(GameObject* parent, const std::string& name, std::vector<Vec2> corners, Color color) {
    GameObject* o = Node(parent, name);
    auto& img = o->AddComponent<Image>();
    img.shape = ImageShape::Polygon;
    img.polygon = std::move(corners);
    img.color = color;
    img.raycastTarget = false;
    return img;
}

Text& ScreenLayout::Label(GameObject* parent, const std::string& name, const std::string& text, float fontSize,
                          Vec2 anchor, Vec2 size, Vec2 position, TextAnchor align, bool bold, Color color) {
    GameObject* o = Pinned(parent, name, anchor, size, position);
    auto& t = o->AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.alignment = align;
    t.bold = bold;
    t.color = color;
    t.shadowOffset = {0, -2};
    t.shadowColor = Color(0, 0, 0, 0.45f);
    return t;
}

// Creates two siblings under the parent, the base and the clickable face, and returns the face.
// Hiding or moving the returned object does not affect the base. The base's name must begin with
// the face's name: LiftBottomRow in PromotionBuilders.cpp finds the parts that travel with a
// button by that prefix.
GameObject* ScreenLayout::Button(GameObject* parent, const std::string& command, const std::string& label, Vec2 anchor,
                                 Vec2 size, Vec2 position, ButtonStyle style, float fontSize, bool sendsCommand) {
    const ButtonColors c = ColorsOf(style);
    // The darker base below the face gives the button its thickness.
    GameObject* base = Pinned(parent, command + "Base", anchor, size, position + Vec2(0, -6));
    auto& baseImg = base->AddComponent<Image>();
    baseImg.shape = ImageShape::RoundedRectangle;
    // The same radius as the face, so that the base shows as an even rim 6 units below it. A
    // button 70 high gets a radius of 21.
    baseImg.cornerRadius = size.y * 0.3f;
    baseImg.color = c.edge;
    // Only the face takes clicks; the visible strip of the base does not.
    baseImg.raycastTarget = false;

    GameObject* o = Pinned(parent, command, anchor, size, position);
    auto& face = o->AddComponent<Image>();
    face.shape = ImageShape::RoundedRectangle;
    face.cornerRadius = size.y * 0.3f;
    face.color = c.top;
    face.gradient = true;
    face.gradientBottom = c.bottom;
    face.outlineWidth = 2.5f;
    face.outlineColor = c.edge;
    MakeClickable(o, face, sendsCommand);

    // A glossy band across the upper half.
    auto& gloss = Shape(o, "Gloss", ImageShape::RoundedRectangle, Color(1, 1, 1, 0.18f), {0.5f, 1.f},
                        {size.x - 16, size.y * 0.38f}, {0, -5});
    // Just under half of the band's own height, which makes its ends nearly round: on a button 70
    // high the band is 26.6 high and the radius 11.2.
    gloss.cornerRadius = size.y * 0.16f;

    // Zero or a negative size means automatic, 42% of the height: a button 60 high gets 25.2.
    float fs = fontSize > 0 ? fontSize : size.y * 0.42f;
    auto& t = Label(o, "Label", label, fs, {0.5f, 0.5f}, size, {0, 1});
    t.outlineWidth = 1.5f;
    t.outlineColor = c.edge;
    return o;
}

// Built like Button, with a base sibling named after the command and the clickable face returned,
// but the glyph size always follows the diameter.
GameObject* ScreenLayout::RoundButton(GameObject* parent, const std::string& command, const std::string& glyph,
                                      const std::string& caption, Vec2 anchor, Vec2 position, ButtonStyle style,
                                      float diameter, bool sendsCommand) {
    const ButtonColors c = ColorsOf(style);
    Vec2 size{diameter, diameter};
    auto& base = Shape(parent, command + "Base", ImageShape::Circle, c.edge, anchor, size, position + Vec2(0, -5));
    (void)base;
    GameObject* o = Pinned(parent, command, anchor, size, position);
    auto& face = o->AddComponent<Image>();
    face.shape = ImageShape::Circle;
    face.color = c.bottom;
    face.outlineWidth = 3;
    face.outlineColor = Color(1, 1, 1, 0.85f);
    MakeClickable(o, face, sendsCommand);
    Shape(o, "Gloss", ImageShape::Circle, Color(1, 1, 1, 0.16f), {0.5f, 0.68f}, {diameter * 0.7f, diameter * 0.42f});
    Label(o, "Glyph", glyph, diameter * 0.42f, {0.5f, 0.5f}, size, {0, 1});
    if (!caption.empty()) {
        auto& cap = Label(o, "Caption", caption, 14, {0.5f, 0.f}, {104, 20}, {0, -6});
        // With its pivot at the top centre, the caption hangs from a point 6 units below the
        // button's lower edge. It is a child of the button and moves with it.
        Rect(&cap.gameObject()).pivot = {0.5f, 1.f};
        cap.color = Palette::textLight;
    }
    return o;
}

// Call this before adding any content. The returned child count is the index the first content
// child will get, 4 on an empty screen (sky, glow, sun, hills), and it is what FitAboveBanner and
// BuildPromotions take as firstContent.
std::size_t ScreenLayout::Scenery(GameObject* screen) {
    Fill(screen, "Sky", Palette::skyTop, Palette::skyBottom).raycastTarget = true;
    // A low sun behind the hills.
    Shape(screen, "SunGlow", ImageShape::Circle, Color::Hex(0xfff3c4, 0.12f), {0.82f, 0.4f}, {210, 210});
    Shape(screen, "Sun", ImageShape::Circle, Color::Hex(0xffe08a, 0.9f), {0.82f, 0.4f}, {140, 140});
    GameObject* hills = Pinned(screen, "Hills", {0.5f, 0.f}, {0, 260});
    // The anchors span the full width, so the width of 0 given above means nothing is added to the
    // parent's width: on a screen 800 wide the hills are 800 by 260.
    Rect(hills).SetAnchors({0, 0}, {1, 0});
    Rect(hills).pivot = {0.5f, 0};
    Polygon(hills, "Far", {{0, 0}, {0, 0.55f}, {0.12f, 0.72f}, {0.27f, 0.5f}, {0.42f, 0.8f}, {0.58f, 0.55f},
                           {0.74f, 0.9f}, {0.88f, 0.6f}, {1, 0.75f}, {1, 0}},
            Palette::hillFar);
    // The road below follows this crest, with its upper edge 0.04 lower and its lower edge 0.08
    // lower: 0.45 here gives 0.41 and 0.37 there. Change the two together, or the road leaves the
    // hill.
    Polygon(hills, "Near", {{0, 0}, {0, 0.3f}, {0.18f, 0.45f}, {0.36f, 0.25f}, {0.55f, 0.42f}, {0.72f, 0.22f},
                            {0.9f, 0.4f}, {1, 0.3f}, {1, 0}},
            Palette::hillNear);
    // The road along the ridge.
    Polygon(hills, "Road", {{0, 0.26f}, {0.18f, 0.41f}, {0.36f, 0.21f}, {0.55f, 0.38f}, {0.72f, 0.18f},
                            {0.9f, 0.36f}, {1, 0.26f}, {1, 0.22f}, {0.9f, 0.32f}, {0.72f, 0.14f}, {0.55f, 0.34f},
                            {0.36f, 0.17f}, {0.18f, 0.37f}, {0, 0.22f}},
            Color::Hex(0x5a4632));
    return screen->childCount();
}

// Moves the children from firstContent up to, but not including, endContent under one new node. An
// endContent beyond the last child means all the rest.
GameObject* ScreenLayout::FitAboveBanner(GameObject* screen, std::size_t firstContent, std::size_t endContent) {
    // The children are collected before any is moved, because reparenting takes them out of the
    // screen's list and would shift the indices during the loop.
    std::vector<GameObject*> content;
    for (std::size_t i = firstContent; i < std::min(endContent, screen->childCount()); ++i)
        content.push_back(screen->GetChild(i));
    // Created after the collecting, so it cannot end up in its own list. It covers the whole
    // screen, which keeps the moved children's anchors meaning the same places.
    GameObject* fit = Node(screen, "BannerFit");
    for (GameObject* c : content) c->SetParent(fit, false);
    fit->AddComponent<BannerFit>();
    return fit;
}

void ScreenLayout::Header(GameObject* screen, const std::string& title) {
    GameObject* ribbon = Pinned(screen, "Header", {0.5f, 1.f}, {400, 64}, {0, -22});
    auto& img = ribbon->AddComponent<Image>();
    img.shape = ImageShape::Polygon;
    // The corners at 0.05 and 0.95 cut a notch into each end, 20 units deep at this width of 400.
    img.polygon = {{0, 0}, {0.05f, 0.5f}, {0, 1}, {1, 1}, {0.95f, 0.5f}, {1, 0}};
    img.color = Color::Hex(0xe8590c);
    img.outlineWidth = 3;
    img.outlineColor = Color::Hex(0x7a2a05);
    img.raycastTarget = false;
    auto& t = Label(ribbon, "Title", title, 34, {0.5f, 0.5f}, {380, 60}, {0, 1});
    t.outlineWidth = 2;
    t.outlineColor = Color::Hex(0x7a2a05);
}

GameObject* ScreenLayout::Dialog(GameObject* screen, const std::string& title, Color titleColor) {
    // Covers the whole screen and takes the clicks, so nothing behind an open dialog can be
    // pressed. It must come before the panel, or it would darken the panel and block its buttons.
    Fill(screen, "Dim", Color(0.02f, 0.04f, 0.1f, 0.62f), Color(0.02f, 0.04f, 0.1f, 0.8f)).raycastTarget = true;
    auto& panel = Panel(screen, "Panel", {0.5f, 0.5f}, {620, 400}, {0, 0});
    GameObject* p = &panel.gameObject();
    auto& t = Label(p, "Title", title, 52, {0.5f, 1.f}, {580, 70}, {0, -22});
    t.color = titleColor;
    t.outlineWidth = 3;
    t.outlineColor = Palette::ink;
    // Callers place their content inside the panel, so their anchors and offsets refer to its 620
    // by 400 units, not to the screen.
    return p;
}

GameObject* ScreenLayout::BackButton(GameObject* screen) {
    return Button(screen, command::ToTitle, "< MENU", {0.f, 1.f}, {150, 54}, {24, -26}, ButtonStyle::Dark, 22);
}

GameObject* ScreenLayout::Logo(GameObject* parent, Vec2 anchor, Vec2 position, float scale) {
    GameObject* logo = Pinned(parent, "Logo", anchor, {560 * scale, 200 * scale}, position);
    // Offsets and sizes below are written for scale 1 and pass through this, while font sizes and
    // outlines are multiplied directly. Anchors and polygon corners are fractions and stay
    // unscaled. At scale 0.5 the logo is 280 by 100 and the title's font 42.
    auto s = [scale](Vec2 v) { return v * scale; };
    // A mountain ridge behind the letters.
    auto& ridge = Polygon(logo, "Ridge", {{0.08f, 0.3f}, {0.3f, 0.95f}, {0.42f, 0.68f}, {0.55f, 1.0f},
                                          {0.72f, 0.6f}, {0.92f, 0.3f}},
                          Color::Hex(0x203a63, 0.9f));
    ridge.outlineWidth = 3 * scale;
    ridge.outlineColor = Color::Hex(0xf7b733);
    // The tips of both snow caps repeat the ridge's peaks, {0.3, 0.95} and {0.55, 1.0}; moving a
    // peak means moving its cap.
    Polygon(logo, "Snow", {{0.26f, 0.83f}, {0.3f, 0.95f}, {0.34f, 0.83f}, {0.31f, 0.86f}, {0.29f, 0.82f}},
            Color::Hex(0xf1f5fb));
    Polygon(logo, "Snow2", {{0.5f, 0.88f}, {0.55f, 1.0f}, {0.6f, 0.88f}, {0.57f, 0.91f}, {0.545f, 0.86f}},
            Color::Hex(0xf1f5fb));
    auto& title = Label(logo, "Ridgeline", "RIDGELINE", 84 * scale, {0.5f, 0.58f}, s({600, 100}));
    title.color = Palette::gold;
    title.outlineWidth = 4 * scale;
    title.outlineColor = Color::Hex(0x6b2d00);
    // Replaces the shadow that Label sets, which has a fixed offset and would not follow the
    // scale.
    title.shadowOffset = s({4, -5});
    title.shadowColor = Color(0, 0, 0, 0.5f);
    // "RALLY" on a slanted chequered ribbon with a wheel at its end.
    GameObject* ribbon = Pinned(logo, "Ribbon", {0.5f, 0.18f}, s({300, 56}), s({-20, 0}));
    auto& band = ribbon->AddComponent<Image>();
    band.shape = ImageShape::Polygon;
    band.polygon = {{0.06f, 0}, {0, 1}, {0.94f, 1}, {1, 0}};
    band.color = Color::Hex(0xd6336c);
    band.outlineWidth = 3 * scale;
    band.outlineColor = Color::Hex(0x5c0f2b);
    band.raycastTarget = false;
    for (int i = 0; i < 6; ++i) {
        Color sq = (i % 2) ? Color::Hex(0xffffff) : Color::Hex(0x111111);
        // The integer division runs before the cast, so the squares come in pairs, one above the
        // other: 2 and 3 both sit at x = 23. The step of 9 equals their size, so neighbours touch.
        Shape(ribbon, "Check" + std::to_string(i), ImageShape::Rectangle, sq, {0.f, 0.5f}, s({9, 9}),
              s({14.f + 9.f * float(i / 2), (i % 2 ? 5.f : -4.f)}));
    }
    auto& rally = Label(ribbon, "Rally", "RALLY", 40 * scale, {0.5f, 0.5f}, s({280, 56}), s({12, 1}));
    rally.outlineWidth = 2 * scale;
    rally.outlineColor = Color::Hex(0x5c0f2b);
    // Made after the ribbon so that it lies over its end. At scale 1 the ribbon reaches 130 right
    // of the logo's middle and the wheel starts at 125, an overlap of 5.
    GameObject* wheel = Pinned(logo, "Wheel", {0.5f, 0.18f}, s({70, 70}), s({160, 2}));
    auto& tyre = wheel->AddComponent<Image>();
    tyre.shape = ImageShape::Circle;
    tyre.color = Color::Hex(0x1b1b1b);
    tyre.outlineWidth = 3 * scale;
    tyre.outlineColor = Color::Hex(0xf7b733);
    tyre.raycastTarget = false;
    Shape(wheel, "Rim", ImageShape::Circle, Color::Hex(0xc8ccd4), {0.5f, 0.5f}, s({38, 38}));
    Shape(wheel, "Hub", ImageShape::Circle, Color::Hex(0x6d7380), {0.5f, 0.5f}, s({14, 14}));
    return logo;
}
