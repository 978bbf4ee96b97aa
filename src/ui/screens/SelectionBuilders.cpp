// The mode screen (three mode cards) and the level screen (five sliding pages of six levels).
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "ui/GameModeButton.h"
#include "ui/LevelScreen.h"
#include "ui/LevelScreenButton.h"
#include "ui/MenuFocus.h"
#include "ui/MouseOverHandler.h"
#include "ui/screens/MenuArt.h"
#include "ui/screens/MenuScreens.h"
#include "state/ScreenNames.h"
#include "ui/screens/ScreenLayout.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::ImageShape;
using engine::TextAnchor;
using engine::Vec2;
using L = ScreenLayout;
using Style = ScreenLayout::ButtonStyle;

namespace screens {

namespace {

// Mode icons drawn from shapes, filling `icon`.
void FlagIcon(GameObject* icon) {
    // The pole stands 22% in from the icon's left edge, left of the chequered cloth.
    L::Shape(icon, "Pole", ImageShape::Rectangle, Color::Hex(0xd7dde8), {0.22f, 0.5f}, {6, 74});
    // Twelve 13-unit squares touch in three rows of four: columns 0 to 3 put x at -12, 1, 14 and
    // 27, rows 0 to 2 put y at 26, 13 and 0. The parity of row plus column alternates the colours,
    // starting with white.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            L::Shape(icon, "Check" + std::to_string(r * 4 + c), ImageShape::Rectangle,
                     (r + c) % 2 ? Color::Hex(0x111111) : Color::Hex(0xffffff), {0.5f, 0.5f}, {13, 13},
                     {-12.f + 13.f * float(c), 26.f - 13.f * float(r)});
}

void ClockIcon(GameObject* icon) {
    auto& face = L::Shape(icon, "Face", ImageShape::Circle, Color::Hex(0xffffff), {0.5f, 0.5f}, {70, 70});
    face.outlineWidth = 5;
    face.outlineColor = Color::Hex(0x4fb3ff);
    // Each hand is 22 long and shifted by 9 from the centre, so it runs from -2 to 20. Its inner
    // end lies under the hub, which is added last for that reason.
    L::Shape(icon, "Hour", ImageShape::Rectangle, Color::Hex(0x1c2740), {0.5f, 0.5f}, {5, 22}, {0, 9});
    L::Shape(icon, "Minute", ImageShape::Rectangle, Color::Hex(0x1c2740), {0.5f, 0.5f}, {22, 4}, {9, 0});
    L::Shape(icon, "Hub", ImageShape::Circle, Color::Hex(0xf0641e), {0.5f, 0.5f}, {9, 9});
}

void StarIcon(GameObject* icon) {
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart from 90 degrees on, alternate between radius 0.48 (tips)
        // and 0.2 (notches). Corner 0 lands at (0.5, 0.98) and corner 5 at (0.5, 0.3); a tip
        // radius under 0.5 keeps the star inside its rectangle.
        const float a = std::numbers::pi_v<float> * (0.5f + 0.2f * float(i));
        const float r = i % 2 ? 0.2f : 0.48f;
        star.push_back({0.5f + r * std::cos(a), 0.5f + r * std::sin(a)});
    }
    auto& s = L::Shape(icon, "Star", ImageShape::Polygon, Color::Hex(0xffc93c), {0.5f, 0.5f}, {80, 80});
    s.polygon = star;
    s.outlineWidth = 3;
    s.outlineColor = Color::Hex(0x8a5a00);
}

}  // namespace

// Scenery has to come first and FitAboveBanner last: whatever is added between them counts as
// content and moves with it, while a child added after the final call would stay outside the
// fitted node.
GameObject* BuildGameModeScreen(GameObject* canvas) {
    GameObject* s = L::Screen(canvas, screen::GameMode);
    const std::size_t content = L::Scenery(s);
    L::Header(s, "GAME MODE");
    L::BackButton(s);
    struct Mode {
        const char* title;
        const char* text;
        void (*icon)(GameObject*);
    };
    // The order matters: entry i becomes the objects named "GameMode" plus i + 1, and entry 0 is
    // the one that gets no padlock and takes the first focus.
    const Mode modes[] = {
        {"RACE", "Five rivals. Finish first to unlock the next level.", FlagIcon},
        {"TIME", "Race the ghost of your fastest run of a completed level.", ClockIcon},
        {"SCORE", "Beat the ghost of your best-scoring run of a completed level.", StarIcon},
    };
    for (int i = 0; i < 3; ++i) {
        // Card centres fall at x = -250, 0 and 250. With cards 224 wide that leaves gaps of 26, or
        // 10 between the rings, which reach 8 units past the card on each side.
        const Vec2 at{-250.f + 250.f * float(i), 0};
        const Vec2 size{224, 300};
        // The highlight ring behind the card shows the selected mode.
        auto& ring = L::Shape(s, "GameMode" + std::to_string(i + 1) + "Selected", ImageShape::RoundedRectangle,
                              Color(1, 1, 1, 1), {0.5f, 0.5f}, size + Vec2(16, 16), at);
        ring.cornerRadius = 28;
        GameObject* card = L::Button(s, "GameMode" + std::to_string(i + 1) + "Button", "", {0.5f, 0.5f}, size, at,
                                     Style::Dark, 0, false);
        // The card is built with sendsCommand false, so its click is left to this component
        // instead of going out as a command.
        auto& mb = card->AddComponent<GameModeButton>();
        mb.selectedImg = &ring;
        // White with zero alpha: the ring of an unselected card is invisible rather than removed.
        mb.normal = Color(1, 1, 1, 0);
        mb.selected = L::Palette::gold;
        L::Label(card, "Title", modes[i].title, 34, {0.5f, 1.f}, {200, 46}, {0, -16}).color = L::Palette::gold;
        GameObject* icon = L::Pinned(card, "Icon", {0.5f, 0.5f}, {90, 90}, {0, 34});
        modes[i].icon(icon);
        mb.iconImg = icon;
        // The padlock shares the icon's centre at (0, 34). The first card never sets lockImg, so
        // code using that field must allow for a mode without a lock.
        if (i > 0) mb.lockImg = Padlock(card, "Lock", {0.5f, 0.5f}, {56, 66}, {0, 34});
        L::Label(card, "Text", modes[i].text, 17, {0.5f, 0.f}, {196, 100}, {0, 16}, TextAnchor::MiddleCenter, false,
                 L::Palette::textSoft);
        if (i == 0) {
            card->AddComponent<MouseOverHandler>().first = true;
            MenuFocus::Attach(s, card, command::ToTitle);
        }
    }
    L::Label(s, "Rule", "Time and Score open on levels you have won.", 18, {0.5f, 0.f}, {600, 26}, {0, 100},
             TextAnchor::MiddleCenter, false, L::Palette::textLight);
    L::Button(s, command::PlayGame, "RACE!", {0.5f, 0.f}, {200, 56}, {0, 34}, Style::Primary, 30);
    L::FitAboveBanner(s, content);
    return s;
}

// Creates all thirty level buttons up front, with empty numbers and a lock on each; the references
// stored in the components are what later code needs to fill them in.
GameObject* BuildLevelScreen(GameObject* canvas) {
    GameObject* s = L::Screen(canvas, screen::Level);
    L::Scenery(s);
    L::Header(s, "LEVELS");
    L::BackButton(s);
    const Vec2 holderSize{540, 330};
    // The panel is a sibling of the holder, not its parent, so it stays put and unclipped while
    // pages move. It is 20 larger each way, which shows as a 10-unit margin.
    L::Panel(s, "LevelPanel", {0.5f, 0.5f}, holderSize + Vec2(20, 20), {0, -10});
    GameObject* holder = L::Pinned(s, "Holder", {0.5f, 0.5f}, holderSize, {0, -10});
    // Clips the pages to the holder, so one that is slid aside does not show over the rest of the
    // screen.
    holder->AddComponent<engine::RectMask>();
    for (int p = 1; p <= 5; ++p) {
        // Every page starts at the holder's centre, on top of the others; spreading them out is
        // not done here.
        GameObject* page = L::Pinned(holder, "Page" + std::to_string(p), {0.5f, 0.5f}, holderSize);
        for (int n = 1; n <= 6; ++n) {
            // Levels 1 to 3 form the upper row and 4 to 6 the lower. For n = 5, (5 - 1) % 3 = 1
            // gives x = 0, and y is -75.
            const Vec2 at{-170.f + 170.f * float((n - 1) % 3), n <= 3 ? 75.f : -75.f};
            // These names repeat on each page, so a button is identified by its page together with
            // its name, not by the name alone.
            GameObject* b = L::Button(page, "Level" + std::to_string(n) + "Button", "", {0.5f, 0.5f}, {140, 124},
                                      at, Style::Secondary, 0, false);
            auto& lb = b->AddComponent<LevelScreenButton>();
            lb.levelTxt = &L::Label(b, "Number", "", 52, {0.5f, 0.5f}, {130, 100}, {0, 2});
            lb.levelTxt->outlineWidth = 2;
            lb.levelTxt->outlineColor = L::Palette::ink;
            lb.normal = L::Palette::textLight;
            lb.selected = L::Palette::gold;
            // Added after the number, so the shade covers it; at 0.72 alpha the number still shows
            // through dimly.
            GameObject* lock = L::Node(b, "Lock");
            auto& shade = lock->AddComponent<Image>();
            shade.shape = ImageShape::RoundedRectangle;
            // The radius is derived from the button's height of 124, giving 37.2; change both
            // together.
            shade.cornerRadius = 124 * 0.3f;
            shade.color = Color(0.08f, 0.1f, 0.16f, 0.72f);
            // The shade fills the whole button and would otherwise catch the pointer in its place.
            shade.raycastTarget = false;
            Padlock(lock, "Padlock", {0.5f, 0.5f}, {44, 52}, {0, 0});
            lb.lockImg = lock;
            if (p == 1 && n == 1) b->AddComponent<MouseOverHandler>().first = true;
        }
    }
    // The level screen points the first arrow press at the current level's button itself.
    MenuFocus::Attach(s, nullptr, command::ToTitle);
    auto& ls = s->AddComponent<LevelScreen>();
    ls.holder = holder;
    // Measured from the holder so it follows a size change: -10 - 165 - 30 puts the text at y =
    // -205.
    ls.pageTxt = &L::Label(s, "PageTxt", "", 20, {0.5f, 0.5f}, {200, 28}, {0, -10 - holderSize.y / 2 - 30});
    GameObject* prev = L::RoundButton(s, "prevButton", "<", "", {0.5f, 0.5f}, {-holderSize.x / 2 - 48, -10},
                                      Style::Secondary, 60, false);
    GameObject* next = L::RoundButton(s, "nextButton", ">", "", {0.5f, 0.5f}, {holderSize.x / 2 + 48, -10},
                                      Style::Secondary, 60, false);
    // RoundButton returns the object, while the level screen keeps the Button components. Both
    // were made with sendsCommand false, so paging sends no menu command.
    ls.prevButton = prev->GetComponent<engine::Button>();
    ls.nextButton = next->GetComponent<engine::Button>();
    return s;
}

}  // namespace screens
