/*
 * Builds the title and instruction screens under a canvas. Both start from L::Screen and scenery,
 * add their controls with fixed offsets from an anchor, and return the screen object. Buttons are
 * named after commands from ScreenNames, and MenuFocus is attached with one button of the screen.
 * The instruction text comes from a local table turned into label pairs.
 */
#include "ui/screens/MenuScreens.h"

#include "engine/core/GameObject.h"
#include "state/ScreenNames.h"
#include "ui/MenuFocus.h"
#include "ui/MouseOverHandler.h"
#include "ui/screens/PromotionBuilders.h"
#include "ui/screens/ScreenLayout.h"
#include "ui/screens/SoundSwitches.h"

using engine::Color;
using engine::GameObject;
using engine::ImageShape;
using engine::TextAnchor;
using engine::Vec2;
using L = ScreenLayout;
using Style = ScreenLayout::ButtonStyle;

namespace screens {

GameObject* BuildTitleScreen(GameObject* canvas) {
    GameObject* s = L::Screen(canvas, screen::Title);
    // Kept for BuildPromotions, which runs last, after the screen's own controls exist.
    const std::size_t content = L::Scenery(s);
    L::Logo(s, {0.5f, 1.f}, {0, -40});

    // The main choices, centred so they fit 4:3 as well as 16:9.
    GameObject* play = L::Button(s, command::PlayGame, "PLAY", {0.5f, 0.5f}, {280, 88}, {0, 0}, Style::Primary, 44);
    play->AddComponent<MouseOverHandler>().first = true;
    MenuFocus::Attach(s, play, "");
    // Three buttons 200 wide at -220, 0 and 220 leave gaps of 20 and take 640 in total. A wider
    // button or a fourth one needs new offsets.
    L::Button(s, command::ToGarage, "GARAGE", {0.5f, 0.5f}, {200, 62}, {-220, -104}, Style::Secondary, 26);
    L::Button(s, command::ToLevel, "LEVELS", {0.5f, 0.5f}, {200, 62}, {0, -104}, Style::Secondary, 26);
    L::Button(s, command::ToGameMode, "MODE", {0.5f, 0.5f}, {200, 62}, {220, -104}, Style::Secondary, 26);

    // Help and links along the bottom corners, the way out at the top right.
    L::RoundButton(s, command::ToInstruction, "?", "How to play", {0.f, 0.f}, {62, 62}, Style::Accent, 58);
    L::RoundButton(s, command::Walkthrough, ">", "Walkthrough", {0.f, 0.f}, {172, 62}, Style::Accent, 58);
    L::RoundButton(s, command::ToControls, "K", "Controls", {0.f, 0.f}, {282, 62}, Style::Accent, 58);
    L::RoundButton(s, command::PlayMore, "+", "More games", {1.f, 0.f}, {-172, 62}, Style::Secondary, 58);
    L::RoundButton(s, command::Facebook, "f", "Follow us", {1.f, 0.f}, {-62, 62}, Style::Secondary, 58);
    // Out of the arrows' way: quitting is a deliberate tap (or Escape twice).
    L::RoundButton(s, command::Exit, "X", "", {1.f, 1.f}, {-48, -48}, Style::Danger, 56)
        ->AddComponent<MouseOverHandler>();
    BuildSoundSwitches(s, {0.f, 1.f}, {22, -20});
    BuildPromotions(s, content);
    return s;
}

GameObject* BuildInstructionScreen(GameObject* canvas) {
    GameObject* s = L::Screen(canvas, screen::Instruction);
    L::Scenery(s);
    L::Header(s, "HOW TO PLAY");
    // The back button is the only control here, so it is also the one given to MenuFocus.
    MenuFocus::Attach(s, L::BackButton(s), command::ToTitle);
    L::Panel(s, "Panel", {0.5f, 0.5f}, {700, 380}, {0, -30});
    // Looked up by the name given on the line before, so the two strings must stay equal.
    GameObject* panel = s->Find("Panel");
    struct Row {
        const char* key;
        const char* text;
    };
    const Row rows[] = {
        // Keyboard first (a desktop game), then the pad, then the touch buttons.
        {"GAS / BRAKE", "Up or W / Down or S; the pad's right / left trigger; or the pedals on screen."},
        {"TILT", "Left or A / Right or D; the left stick; or the arrows. A tap corrects, holding flips."},
        {"NITRO", "Shift or N; the pad's A or X; or the flame, while the tank has fuel."},
        {"STUNTS", "Full flips and the coins on the road pay money in every mode."},
        {"GARAGE", "Buy new cars and upgrade power, speed, nitro and air control."},
        {"MODES", "Beat the level's race to unlock Time and Score runs against your ghost."},
    };
    // Six rows at a step of 56 run 140, 84, 28, -28, -84, -140, centred on the panel. A seventh
    // would sit at -196, past the lower edge at -190, so adding one means changing the step or the
    // panel height.
    float y = 140;
    int i = 0;
    for (const Row& r : rows) {
        auto& key = L::Label(panel, std::string("Key") + std::to_string(i), r.key, 20, {0.f, 0.5f}, {170, 48},
                             {30, y}, TextAnchor::MiddleLeft);
        key.color = L::Palette::gold;
        key.alignment = TextAnchor::MiddleLeft;
        // With the pivot at the left middle, x is the label's left edge and y the centre of the
        // row. The key column covers 30 to 200, and the text runs from 205 to 685 on a panel 700
        // wide.
        L::Rect(&key.gameObject()).pivot = {0, 0.5f};
        auto& text = L::Label(panel, std::string("Text") + std::to_string(i), r.text, 18, {0.f, 0.5f}, {480, 48},
                              {205, y}, TextAnchor::MiddleLeft, false, L::Palette::textSoft);
        L::Rect(&text.gameObject()).pivot = {0, 0.5f};
        y -= 56;
        // The counter only keeps the label names distinct, as in "Key0" and "Text0".
        ++i;
    }
    return s;
}

}  // namespace screens
