#include "ui/screens/RaceScreens.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"
#include "state/ScreenNames.h"
#include "ui/GameScreen.h"
#include "ui/TouchControls.h"
#include "ui/MenuFocus.h"
#include "ui/MouseOverHandler.h"
#include "ui/screens/ScreenLayout.h"
#include "ui/screens/SoundSwitches.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::ImageShape;
using engine::TextAnchor;
using engine::Vec2;
using L = ScreenLayout;
using Style = ScreenLayout::ButtonStyle;

namespace screens {

GameObject* BuildGameScreen(GameObject* canvas) {
    GameObject* s = L::Screen(canvas, screen::Game);
    auto& hud = s->AddComponent<GameScreen>();

    // The driving controls first, so every label and gauge below draws over them. They sit in
    // the lower corners, under the thumbs, whatever the aspect ratio.
    hud.mobileControls = ui::BuildTouchControls(s);

    // Top bar: level, clock and money, with the pause button at the right. 560 units wide, it
    // leaves room for the pause button on the narrowest screen we run on (4:3, 800 units).
    auto& bar = L::Shape(s, "TopBar", ImageShape::RoundedRectangle, Color(0.05f, 0.08f, 0.16f, 0.6f), {0.5f, 1.f},
                         {560, 52}, {0, -34});
    bar.cornerRadius = 20;
    GameObject* b = &bar.gameObject();
    hud.levelTxt = &L::Label(b, "LevelTxt", "Level 1", 24, {0.f, 0.5f}, {150, 44}, {20, 0}, TextAnchor::MiddleLeft);
    hud.timeTxt = &L::Label(b, "TimeTxt", "Time 00:00", 26, {0.5f, 0.5f}, {240, 44}, {0, 0});
    hud.scoreTxt = &L::Label(b, "ScoreTxt", "$0", 26, {1.f, 0.5f}, {150, 44}, {-20, 0}, TextAnchor::MiddleRight);
    hud.scoreTxt->color = L::Palette::gold;
    L::RoundButton(s, command::Pause, "II", "", {1.f, 1.f}, {-46, -42}, Style::Dark, 58);

    // The position bar of a race: a track with start and finish posts and one dot per car
    // slot, the bots small and the player's (the last) larger, white-ringed and drawn on top.
    constexpr float kTrack = 440;
    GameObject* placeBar = L::Pinned(s, "PlaceBar", {0.5f, 1.f}, {kTrack, 30}, {0, -82});
    hud.placeBar = placeBar;
    auto& track = L::Shape(placeBar, "Track", ImageShape::RoundedRectangle, Color(1, 1, 1, 0.4f), {0.5f, 0.5f},
                           {kTrack, 8});
    track.cornerRadius = 4;
    track.outlineWidth = 2;
    track.outlineColor = L::Palette::ink.WithAlpha(0.6f);
    // The posts belong to the track, so the dots (child 1) draw over them.
    L::Shape(&track.gameObject(), "StartPost", ImageShape::Rectangle, Color(1, 1, 1, 0.85f), {0.f, 0.5f}, {4, 22});
    auto& finish = L::Shape(&track.gameObject(), "FinishPost", ImageShape::Rectangle, L::Palette::ink, {1.f, 0.5f},
                            {8, 22});
    finish.outlineWidth = 2;
    finish.outlineColor = Color(1, 1, 1, 0.85f);
    GameObject* dots = L::Pinned(placeBar, "Dots", {0.f, 0.5f}, {kTrack, 30});
    L::Rect(dots).pivot = {0, 0.5f};
    const Color botColors[] = {Color::Hex(0x4dabf7), Color::Hex(0x69db7c), Color::Hex(0xffd43b),
                               Color::Hex(0xda77f2), Color::Hex(0xff922b)};
    for (int i = 0; i < 6; ++i) {
        const bool player = i == 5;
        auto& dot = L::Shape(dots, "Dot" + std::to_string(i), ImageShape::Circle,
                             player ? Color::Hex(0xff3b3b) : botColors[i], {0.f, 0.5f},
                             player ? Vec2(26, 26) : Vec2(16, 16));
        L::Rect(&dot.gameObject()).pivot = {0.5f, 0.5f};  // the dot's centre marks the car
        dot.outlineWidth = player ? 4 : 2;
        dot.outlineColor = player ? Color(1, 1, 1, 1) : L::Palette::ink;
    }

    // Nitro gauges: a slim one under the position bar for a glance at the road, and a tall
    // one beside the nitro button for the thumb that fires it, shown and hidden with the touch
    // controls. The player's nitro fills both.
    auto gauge = [&](GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 position,
                     engine::SliderDirection dir) {
        GameObject* o = L::Pinned(parent, name, anchor, size, position);
        auto& back = o->AddComponent<Image>();
        back.shape = ImageShape::RoundedRectangle;
        back.cornerRadius = 6;
        back.color = Color(0.05f, 0.08f, 0.16f, 0.6f);
        back.outlineWidth = 2;
        back.outlineColor = Color(1, 1, 1, 0.6f);
        back.raycastTarget = false;
        GameObject* fill = o->CreateChild("Fill");
        L::Rect(fill).Stretch({3, 3}, {3, 3});
        auto& f = fill->AddComponent<Image>();
        f.shape = ImageShape::RoundedRectangle;
        f.cornerRadius = 4;
        f.color = Color::Hex(0x74e0ff);
        f.gradient = true;
        f.gradientBottom = Color::Hex(0x1c9fd6);
        f.raycastTarget = false;
        auto& slider = o->AddComponent<engine::Slider>();
        slider.interactable = false;  // a gauge, not a control: touches pass to the buttons
        slider.direction = dir;
        slider.fillRect = &L::Rect(fill);
        slider.SetMaxValue(1);
        slider.SetValue(1);
        hud.nitroBar.emplace_back(&slider);
        return o;
    };
    GameObject* topGauge = gauge(s, "NitroBarTop", {0.5f, 1.f}, {180, 14}, {0, -112}, engine::SliderDirection::LeftToRight);
    // White on a dark rim: readable over the pale skies of snow and the dark ones of ash.
    auto& caption = L::Label(topGauge, "Caption", "N2O", 15, {0.f, 0.5f}, {44, 22}, {-46, 0}, TextAnchor::MiddleRight,
                             true, Color::White());
    caption.outlineWidth = 2;
    caption.outlineColor = L::Palette::ink;
    using T = ui::TouchLayout;
    gauge(hud.mobileControls.get(), "NitroBarSide", {1.f, 0.f}, {20, T::kNitro},
          {-(T::kMargin + 2 * T::kPedalWidth + T::kGap + 8 - (T::kPedalWidth - T::kNitro) / 2),
           T::kMargin + T::kBrakeHeight + T::kGap},
          engine::SliderDirection::BottomToTop);

    // Countdown and stunt announcements, high over the middle of the screen: the camera holds
    // the player's car at the centre, and the countdown must not hide it.
    auto& count = L::Label(s, "CountDownTxt", "", 110, {0.5f, 0.5f}, {400, 130}, {0, 115});
    count.color = L::Palette::gold;
    count.outlineWidth = 5;
    count.outlineColor = Color::Hex(0x6b2d00);
    hud.countDownTxt = &count;
    // Anchored at the top: it rests above the screen and drops in to (0, -150).
    auto& trick = L::Label(s, "TrickTxt", "", 48, {0.5f, 1.f}, {500, 70}, {0, GameScreen::kTrickRestY});
    trick.color = Color::Hex(0x8ce99a);
    trick.outlineWidth = 3;
    trick.outlineColor = L::Palette::ink;
    hud.trickTxt = &trick;
    return s;
}

GameObject* BuildPauseScreen(GameObject* canvas) {
    GameObject* s = L::Screen(canvas, screen::Pause);
    GameObject* p = L::Dialog(s, "PAUSED", L::Palette::textLight);
    GameObject* resume = L::Button(p, command::Unpause, "RESUME", {0.5f, 0.5f}, {300, 70}, {0, 40}, Style::Accent, 30);
    resume->AddComponent<MouseOverHandler>().first = true;
    MenuFocus::Attach(s, resume, command::Unpause);
    L::Button(p, command::ResetLevel, "RESTART", {0.5f, 0.5f}, {300, 62}, {0, -45}, Style::Secondary, 26);
    L::Button(p, command::ToTitle, "MENU", {0.5f, 0.5f}, {300, 62}, {0, -125}, Style::Dark, 26);
    BuildSoundSwitches(p, {1.f, 0.5f}, {-26, 96}, 50);
    return s;
}

GameObject* BuildCongratulationsScreen(GameObject* canvas) {
    GameObject* s = L::Screen(canvas, screen::Congratulations);
    GameObject* p = L::Dialog(s, "CHAMPION!", L::Palette::gold);
    L::Label(p, "Message", "Every level of the ridge is yours.\nTime and Score runs are open on all of them.", 22,
             {0.5f, 0.5f}, {480, 90}, {0, 40}, TextAnchor::MiddleCenter, false, L::Palette::textSoft);
    // A trophy from shapes.
    L::Shape(p, "Cup", ImageShape::Polygon, L::Palette::gold, {0.5f, 0.5f}, {90, 70}, {0, -45}).polygon = {
        {0, 1}, {1, 1}, {0.8f, 0.2f}, {0.6f, 0}, {0.4f, 0}, {0.2f, 0.2f}};
    L::Shape(p, "Foot", ImageShape::RoundedRectangle, Color::Hex(0xc99a2e), {0.5f, 0.5f}, {70, 16}, {0, -90});
    MenuFocus::Attach(s, L::Button(p, command::ToTitle, "MENU", {0.5f, 0.f}, {200, 60}, {-115, 34}, Style::Dark, 24),
                      command::ToTitle);
    L::Button(p, command::ResetLevel, "RACE AGAIN", {0.5f, 0.f}, {200, 60}, {115, 34}, Style::Primary, 22);
    return s;
}

}  // namespace screens
