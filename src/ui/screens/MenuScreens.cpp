#include "ui/screens/MenuScreens.h"

#include "engine/core/GameObject.h"
#include "state/ScreenNames.h"
#include "ui/screens/ScreenLayout.h"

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
    L::Scenery(s);
    L::Logo(s, {0.5f, 1.f}, {0, -40});

    // The main choices, centred so they fit 4:3 as well as 16:9.
    L::Button(s, command::PlayGame, "PLAY", {0.5f, 0.5f}, {280, 88}, {0, 0}, Style::Primary, 44);
    L::Button(s, command::ToGarage, "GARAGE", {0.5f, 0.5f}, {200, 62}, {-220, -104}, Style::Secondary, 26);
    L::Button(s, command::ToLevel, "LEVELS", {0.5f, 0.5f}, {200, 62}, {0, -104}, Style::Secondary, 26);
    L::Button(s, command::ToGameMode, "MODE", {0.5f, 0.5f}, {200, 62}, {220, -104}, Style::Secondary, 26);

    // Help and links along the bottom corners, the way out at the top right.
    L::RoundButton(s, command::ToInstruction, "?", "How to play", {0.f, 0.f}, {62, 62}, Style::Accent, 58);
    L::RoundButton(s, command::Walkthrough, ">", "Walkthrough", {0.f, 0.f}, {172, 62}, Style::Accent, 58);
    L::RoundButton(s, command::PlayMore, "+", "More games", {1.f, 0.f}, {-172, 62}, Style::Secondary, 58);
    L::RoundButton(s, command::Facebook, "f", "Follow us", {1.f, 0.f}, {-62, 62}, Style::Secondary, 58);
    L::RoundButton(s, command::Exit, "X", "", {1.f, 1.f}, {-48, -48}, Style::Danger, 56);
    return s;
}

GameObject* BuildInstructionScreen(GameObject* canvas) {
    GameObject* s = L::Screen(canvas, screen::Instruction);
    L::Scenery(s);
    L::Header(s, "HOW TO PLAY");
    L::BackButton(s);
    L::Panel(s, "Panel", {0.5f, 0.5f}, {700, 380}, {0, -30});
    GameObject* panel = s->Find("Panel");
    struct Row {
        const char* key;
        const char* text;
    };
    const Row rows[] = {
        {"GAS / BRAKE", "Hold the pedals at the bottom right to drive, or reverse and brake."},
        {"TILT", "Lean the car with the arrows at the bottom left, most of all in the air."},
        {"NITRO", "Tap the flame for a burst of speed while the tank has fuel."},
        {"STUNTS", "Full flips and the coins on the road pay money in every mode."},
        {"GARAGE", "Buy new cars and upgrade power, speed, nitro and air control."},
        {"MODES", "Beat the level's race to unlock Time and Score runs against your ghost."},
    };
    float y = 140;
    int i = 0;
    for (const Row& r : rows) {
        auto& key = L::Label(panel, std::string("Key") + std::to_string(i), r.key, 20, {0.f, 0.5f}, {170, 48},
                             {30, y}, TextAnchor::MiddleLeft);
        key.color = L::Palette::gold;
        key.alignment = TextAnchor::MiddleLeft;
        L::Rect(&key.gameObject()).pivot = {0, 0.5f};
        auto& text = L::Label(panel, std::string("Text") + std::to_string(i), r.text, 18, {0.f, 0.5f}, {480, 48},
                              {205, y}, TextAnchor::MiddleLeft, false, L::Palette::textSoft);
        L::Rect(&text.gameObject()).pivot = {0, 0.5f};
        y -= 56;
        ++i;
    }
    return s;
}

GameObject* BuildGarageScreen(GameObject* canvas) {
    GameObject* s = L::Screen(canvas, screen::Garage);
    L::Scenery(s);
    L::Header(s, "GARAGE");
    L::BackButton(s);
    L::Panel(s, "CarCard", {0.5f, 0.5f}, {520, 330}, {-120, 10});
    GameObject* card = s->Find("CarCard");
    // A silhouette of a car on its turntable until the car cards fill this panel.
    L::Shape(card, "Turntable", ImageShape::Circle, Color::Hex(0x0c1222, 0.8f), {0.5f, 0.35f}, {360, 60});
    L::Shape(card, "Body", ImageShape::RoundedRectangle, Color::Hex(0xe8590c), {0.5f, 0.5f}, {250, 54}, {0, 0});
    L::Shape(card, "Cabin", ImageShape::RoundedRectangle, Color::Hex(0xc44c0a), {0.5f, 0.5f}, {120, 46}, {-10, 42});
    L::Shape(card, "Window", ImageShape::RoundedRectangle, Color::Hex(0x9fd3f5), {0.5f, 0.5f}, {92, 28}, {-10, 44});
    L::Shape(card, "RearWheel", ImageShape::Circle, Color::Hex(0x1b1b1b), {0.5f, 0.5f}, {70, 70}, {-80, -30});
    L::Shape(card, "FrontWheel", ImageShape::Circle, Color::Hex(0x1b1b1b), {0.5f, 0.5f}, {70, 70}, {80, -30});
    L::Shape(card, "RearRim", ImageShape::Circle, Color::Hex(0xc8ccd4), {0.5f, 0.5f}, {34, 34}, {-80, -30});
    L::Shape(card, "FrontRim", ImageShape::Circle, Color::Hex(0xc8ccd4), {0.5f, 0.5f}, {34, 34}, {80, -30});
    L::Label(card, "CarName", "CAR 1", 30, {0.5f, 1.f}, {400, 50}, {0, -36});
    L::Panel(s, "Stats", {0.5f, 0.5f}, {230, 330}, {280, 10});
    GameObject* stats = s->Find("Stats");
    const char* names[] = {"POWER", "SPEED", "NITRO", "AIR"};
    for (int i = 0; i < 4; ++i) {
        float y = 110 - 68.f * float(i);
        L::Label(stats, std::string("StatName") + std::to_string(i), names[i], 18, {0.5f, 0.5f}, {190, 26},
                 {0, y + 14}, TextAnchor::MiddleLeft, true, L::Palette::textSoft);
        L::Shape(stats, std::string("StatTrack") + std::to_string(i), ImageShape::RoundedRectangle,
                 Color::Hex(0x0c1222), {0.5f, 0.5f}, {190, 16}, {0, y - 10})
            .cornerRadius = 8;
    }
    L::Label(s, "Money", "$0", 28, {1.f, 1.f}, {220, 50}, {-130, -50}, TextAnchor::MiddleRight).color =
        L::Palette::gold;
    L::Button(s, command::PlayGame, "RACE!", {0.5f, 0.f}, {240, 66}, {0, 40}, Style::Primary, 32);
    return s;
}

GameObject* BuildGameModeScreen(GameObject* canvas) {
    GameObject* s = L::Screen(canvas, screen::GameMode);
    L::Scenery(s);
    L::Header(s, "GAME MODE");
    L::BackButton(s);
    struct Mode {
        const char* name;
        const char* title;
        const char* text;
        Style style;
    };
    const Mode modes[] = {
        {"RaceMode", "RACE", "Five rivals. Finish first to unlock the next level.", Style::Primary},
        {"TimeMode", "TIME", "Race your fastest ghost on a completed level.", Style::Secondary},
        {"ScoreMode", "SCORE", "Beat your best score on a completed level.", Style::Accent},
    };
    float x = -250;
    for (const Mode& m : modes) {
        auto& card = L::Panel(s, m.name, {0.5f, 0.5f}, {230, 290}, {x, -10});
        GameObject* c = &card.gameObject();
        L::Label(c, "Title", m.title, 34, {0.5f, 1.f}, {210, 50}, {0, -40}).color = L::Palette::gold;
        L::Label(c, "Text", m.text, 18, {0.5f, 0.5f}, {190, 120}, {0, -10}, TextAnchor::MiddleCenter, false,
                 L::Palette::textSoft);
        x += 250;
    }
    L::Button(s, command::PlayGame, "RACE!", {0.5f, 0.f}, {240, 66}, {0, 40}, Style::Primary, 32);
    return s;
}

GameObject* BuildLevelScreen(GameObject* canvas) {
    GameObject* s = L::Screen(canvas, screen::Level);
    L::Scenery(s);
    L::Header(s, "LEVELS");
    L::BackButton(s);
    L::Panel(s, "LevelPanel", {0.5f, 0.5f}, {700, 330}, {0, 10});
    GameObject* panel = s->Find("LevelPanel");
    // The page of ten level tiles: 2 rows of 5.
    for (int i = 0; i < 10; ++i) {
        float x = -260 + 130.f * float(i % 5);
        float y = i < 5 ? 70 : -70;
        auto& tile = L::Shape(panel, "LevelTile" + std::to_string(i + 1), ImageShape::RoundedRectangle,
                              i == 0 ? Color::Hex(0xf0641e) : Color::Hex(0x33415e), {0.5f, 0.5f}, {104, 104}, {x, y});
        tile.cornerRadius = 18;
        tile.outlineWidth = 2;
        tile.outlineColor = i == 0 ? Color::Hex(0xffd08a) : Color::Hex(0x56657f);
        L::Label(&tile.gameObject(), "Number", std::to_string(i + 1), 40, {0.5f, 0.5f}, {100, 100}, {0, 2})
            .color = i == 0 ? L::Palette::textLight : L::Palette::textSoft;
    }
    L::Button(s, command::PlayGame, "RACE!", {0.5f, 0.f}, {240, 66}, {0, 40}, Style::Primary, 32);
    return s;
}

}  // namespace screens
