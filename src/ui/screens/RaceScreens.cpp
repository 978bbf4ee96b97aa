#include "ui/screens/RaceScreens.h"

#include "engine/core/GameObject.h"
#include "ui/GameScreen.h"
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

// A pedal or tilt control of the touch driving controls.
GameObject* Control(GameObject* parent, const std::string& name, const std::string& glyph, Vec2 anchor, Vec2 size,
                    Vec2 position, Color color, float fontSize) {
    GameObject* o = L::Pinned(parent, name, anchor, size, position);
    auto& img = o->AddComponent<Image>();
    img.shape = ImageShape::RoundedRectangle;
    img.cornerRadius = 18;
    img.color = color;
    img.outlineWidth = 3;
    img.outlineColor = Color(1, 1, 1, 0.7f);
    L::Label(o, "Glyph", glyph, fontSize, {0.5f, 0.5f}, size);
    return o;
}

// The dimmed backdrop and centre panel of the pause and result screens.
GameObject* Dialog(GameObject* screen, const std::string& title, Color titleColor) {
    L::Fill(screen, "Dim", Color(0.02f, 0.04f, 0.1f, 0.62f), Color(0.02f, 0.04f, 0.1f, 0.8f)).raycastTarget = true;
    auto& panel = L::Panel(screen, "Panel", {0.5f, 0.5f}, {620, 400}, {0, 0});
    GameObject* p = &panel.gameObject();
    auto& t = L::Label(p, "Title", title, 52, {0.5f, 1.f}, {580, 70}, {0, -22});
    t.color = titleColor;
    t.outlineWidth = 3;
    t.outlineColor = L::Palette::ink;
    return p;
}

// The lines of a result: money of the run and the bonus, filled in by the result screens.
void ResultLines(GameObject* panel) {
    const char* names[] = {"Coins", "Stunts", "Bonus", "Total"};
    const char* captions[] = {"COINS", "STUNTS", "BONUS", "MONEY"};
    for (int i = 0; i < 4; ++i) {
        float y = 78 - 40.f * float(i);
        L::Label(panel, std::string(names[i]) + "Caption", captions[i], 22, {0.5f, 0.5f}, {200, 34}, {-110, y},
                 TextAnchor::MiddleLeft, true, L::Palette::textSoft);
        L::Label(panel, std::string(names[i]) + "Txt", "$0", 24, {0.5f, 0.5f}, {200, 34}, {110, y},
                 TextAnchor::MiddleRight, true, L::Palette::gold);
    }
}

}  // namespace

GameObject* BuildGameScreen(GameObject* canvas) {
    GameObject* s = L::Screen(canvas, "GameScreen");
    auto& hud = s->AddComponent<GameScreen>();

    // Top bar: level, clock and money, with the pause button at the right.
    auto& bar = L::Shape(s, "TopBar", ImageShape::RoundedRectangle, Color(0.05f, 0.08f, 0.16f, 0.55f), {0.5f, 1.f},
                         {620, 52}, {0, -34});
    bar.cornerRadius = 20;
    GameObject* b = &bar.gameObject();
    hud.levelTxt = &L::Label(b, "LevelTxt", "Level 1", 24, {0.f, 0.5f}, {170, 44}, {22, 0}, TextAnchor::MiddleLeft);
    hud.timeTxt = &L::Label(b, "TimeTxt", "Time 00:00", 26, {0.5f, 0.5f}, {220, 44}, {0, 0});
    hud.scoreTxt = &L::Label(b, "ScoreTxt", "$0", 26, {1.f, 0.5f}, {170, 44}, {-22, 0}, TextAnchor::MiddleRight);
    hud.scoreTxt->color = L::Palette::gold;
    L::RoundButton(s, "toPauseScreenButton", "II", "", {1.f, 1.f}, {-46, -42}, Style::Dark, 58);

    // The position bar of a race: a track and one dot per car, the player's last.
    GameObject* placeBar = L::Pinned(s, "PlaceBar", {0.5f, 1.f}, {460, 24}, {0, -86});
    hud.placeBar = placeBar;
    auto& track = L::Shape(placeBar, "Track", ImageShape::RoundedRectangle, Color(1, 1, 1, 0.35f), {0.5f, 0.5f},
                           {460, 8});
    track.cornerRadius = 4;
    GameObject* dots = L::Pinned(placeBar, "Dots", {0.f, 0.5f}, {460, 24});
    L::Rect(dots).pivot = {0, 0.5f};
    const Color dotColors[] = {Color::Hex(0x4dabf7), Color::Hex(0x69db7c), Color::Hex(0xffd43b),
                               Color::Hex(0xda77f2), Color::Hex(0xff922b), Color::Hex(0xff3b3b)};
    for (int i = 0; i < 6; ++i) {
        auto& dot = L::Shape(dots, "Dot" + std::to_string(i), ImageShape::Circle, dotColors[i], {0.f, 0.5f},
                             i == 5 ? Vec2(22, 22) : Vec2(16, 16));
        dot.outlineWidth = 2;
        dot.outlineColor = L::Palette::ink;
    }

    // Countdown and stunt announcements.
    auto& count = L::Label(s, "CountDownTxt", "", 130, {0.5f, 0.5f}, {400, 160}, {0, 40});
    count.color = L::Palette::gold;
    count.outlineWidth = 5;
    count.outlineColor = Color::Hex(0x6b2d00);
    hud.countDownTxt = &count;
    auto& trick = L::Label(s, "TrickTxt", "", 48, {0.5f, 1.f}, {500, 70}, {0, 20});
    trick.color = Color::Hex(0x8ce99a);
    trick.outlineWidth = 3;
    trick.outlineColor = L::Palette::ink;
    hud.trickTxt = &trick;

    // The touch driving controls: tilt at the left, pedals and nitro at the right.
    GameObject* controls = L::Node(s, "MobileControls");
    hud.mobileControls = controls;
    Control(controls, "leftButton", "<", {0.f, 0.f}, {100, 100}, {80, 80}, Color(0.15f, 0.2f, 0.35f, 0.55f), 44);
    Control(controls, "rightButton", ">", {0.f, 0.f}, {100, 100}, {200, 80}, Color(0.15f, 0.2f, 0.35f, 0.55f), 44);
    Control(controls, "brakeButton", "BRAKE", {1.f, 0.f}, {110, 110}, {-220, 78}, Color(0.75f, 0.15f, 0.15f, 0.6f), 24);
    Control(controls, "accelButton", "GAS", {1.f, 0.f}, {110, 150}, {-90, 98}, Color(0.15f, 0.6f, 0.2f, 0.6f), 30);
    auto& nitro = L::Shape(controls, "nitroButton", ImageShape::Circle, Color(0.95f, 0.45f, 0.1f, 0.65f), {1.f, 0.f},
                           {84, 84}, {-103, 268});
    nitro.raycastTarget = true;
    nitro.outlineWidth = 3;
    nitro.outlineColor = Color(1, 1, 1, 0.7f);
    L::Label(&nitro.gameObject(), "Glyph", "N2O", 22, {0.5f, 0.5f}, {84, 84});
    return s;
}

GameObject* BuildPauseScreen(GameObject* canvas) {
    GameObject* s = L::Screen(canvas, "PauseScreen");
    GameObject* p = Dialog(s, "PAUSED", L::Palette::textLight);
    L::Button(p, "unpauseButton", "RESUME", {0.5f, 0.5f}, {300, 70}, {0, 40}, Style::Accent, 30);
    L::Button(p, "resetLevelButton", "RESTART", {0.5f, 0.5f}, {300, 62}, {0, -45}, Style::Secondary, 26);
    L::Button(p, "toTitleScreenButton", "MENU", {0.5f, 0.5f}, {300, 62}, {0, -125}, Style::Dark, 26);
    return s;
}

GameObject* BuildWinScreen(GameObject* canvas) {
    GameObject* s = L::Screen(canvas, "WinScreen");
    GameObject* p = Dialog(s, "YOU WIN!", L::Palette::gold);
    ResultLines(p);
    L::Button(p, "toTitleScreenButton", "MENU", {0.5f, 0.f}, {140, 60}, {-200, 34}, Style::Dark, 22);
    L::Button(p, "nextLevelButton", "NEXT LEVEL", {0.5f, 0.f}, {220, 60}, {0, 34}, Style::Primary, 26);
    L::Button(p, "resetLevelButton", "AGAIN", {0.5f, 0.f}, {140, 60}, {200, 34}, Style::Secondary, 22);
    return s;
}

GameObject* BuildCongratulationsScreen(GameObject* canvas) {
    GameObject* s = L::Screen(canvas, "CongratulationsScreen");
    GameObject* p = Dialog(s, "CHAMPION!", L::Palette::gold);
    L::Label(p, "Message", "Every level of the ridge is yours.\nTime and Score runs are open on all of them.", 22,
             {0.5f, 0.5f}, {480, 90}, {0, 40}, TextAnchor::MiddleCenter, false, L::Palette::textSoft);
    // A trophy from shapes.
    L::Shape(p, "Cup", ImageShape::Polygon, L::Palette::gold, {0.5f, 0.5f}, {90, 70}, {0, -45}).polygon = {
        {0, 1}, {1, 1}, {0.8f, 0.2f}, {0.6f, 0}, {0.4f, 0}, {0.2f, 0.2f}};
    L::Shape(p, "Foot", ImageShape::RoundedRectangle, Color::Hex(0xc99a2e), {0.5f, 0.5f}, {70, 16}, {0, -90});
    L::Button(p, "toTitleScreenButton", "MENU", {0.5f, 0.f}, {200, 60}, {-115, 34}, Style::Dark, 24);
    L::Button(p, "resetLevelButton", "RACE AGAIN", {0.5f, 0.f}, {200, 60}, {115, 34}, Style::Primary, 22);
    return s;
}

GameObject* BuildLostScreen(GameObject* canvas) {
    GameObject* s = L::Screen(canvas, "LostScreen");
    GameObject* p = Dialog(s, "TRY AGAIN", Color::Hex(0xff8787));
    ResultLines(p);
    L::Button(p, "toTitleScreenButton", "MENU", {0.5f, 0.f}, {140, 60}, {-200, 34}, Style::Dark, 22);
    L::Button(p, "resetLevelButton", "RETRY", {0.5f, 0.f}, {220, 60}, {0, 34}, Style::Primary, 28);
    L::Button(p, "toGarageScreenButton", "GARAGE", {0.5f, 0.f}, {140, 60}, {200, 34}, Style::Secondary, 22);
    return s;
}

}  // namespace screens
