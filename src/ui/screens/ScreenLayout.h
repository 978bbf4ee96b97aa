// Small building blocks for the menu scene's screens: stretched and pinned rectangles,
// gradient panels, labels and the game's rounded buttons (which send their object's name as
// a command), so every screen shares one look and one set of measures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
class GameObject;
}

class ScreenLayout {
public:
    enum class ButtonStyle { Primary, Secondary, Accent, Danger, Dark };

    // The colours of the game's menus.
    struct Palette {
        static constexpr engine::Color skyTop = engine::Color::Hex(0x1d4e89);
        static constexpr engine::Color skyBottom = engine::Color::Hex(0x7ec8e3);
        static constexpr engine::Color hillFar = engine::Color::Hex(0x3b7d4f);
        static constexpr engine::Color hillNear = engine::Color::Hex(0x2a5e3a);
        static constexpr engine::Color panelTop = engine::Color::Hex(0x23314f);
        static constexpr engine::Color panelBottom = engine::Color::Hex(0x141d33);
        static constexpr engine::Color panelEdge = engine::Color::Hex(0xf7b733);
        static constexpr engine::Color textLight = engine::Color::Hex(0xffffff);
        static constexpr engine::Color textSoft = engine::Color::Hex(0xc9d6ea);
        static constexpr engine::Color gold = engine::Color::Hex(0xffc93c);
        static constexpr engine::Color ink = engine::Color::Hex(0x10182b);
    };

    // A plain child that fills its parent.
    static engine::GameObject* Node(engine::GameObject* parent, const std::string& name);
    // A child pinned to one anchor point of its parent.
    static engine::GameObject* Pinned(engine::GameObject* parent, const std::string& name, engine::Vec2 anchor,
                                      engine::Vec2 size, engine::Vec2 position = {0, 0});
    static engine::RectTransform& Rect(engine::GameObject* object);

    // A full-screen screen object, hidden until the game shows it.
    static engine::GameObject* Screen(engine::GameObject* canvas, const std::string& name);

    // A vertical gradient filling the parent.
    static engine::Image& Fill(engine::GameObject* parent, const std::string& name, engine::Color top,
                               engine::Color bottom);
    // A rounded gradient panel with a thin bright edge.
    static engine::Image& Panel(engine::GameObject* parent, const std::string& name, engine::Vec2 anchor,
                                engine::Vec2 size, engine::Vec2 position = {0, 0});
    static engine::Image& Shape(engine::GameObject* parent, const std::string& name, engine::ImageShape shape,
                                engine::Color color, engine::Vec2 anchor, engine::Vec2 size,
                                engine::Vec2 position = {0, 0});
    // A polygon with corners given as fractions of its rectangle.
    static engine::Image& Polygon(engine::GameObject* parent, const std::string& name,
                                  std::vector<engine::Vec2> corners, engine::Color color);

    static engine::Text& Label(engine::GameObject* parent, const std::string& name, const std::string& text,
                               float fontSize, engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 position = {0, 0},
                               engine::TextAnchor align = engine::TextAnchor::MiddleCenter, bool bold = true,
                               engine::Color color = Palette::textLight);

    // A rounded button whose object name is the command it sends when clicked (sendsCommand
    // false: a control whose own behaviour hears its clicks, such as a paging button).
    static engine::GameObject* Button(engine::GameObject* parent, const std::string& command,
                                      const std::string& label, engine::Vec2 anchor, engine::Vec2 size,
                                      engine::Vec2 position = {0, 0}, ButtonStyle style = ButtonStyle::Primary,
                                      float fontSize = 0, bool sendsCommand = true);
    // A round icon button with a short glyph and a caption under it.
    static engine::GameObject* RoundButton(engine::GameObject* parent, const std::string& command,
                                           const std::string& glyph, const std::string& caption,
                                           engine::Vec2 anchor, engine::Vec2 position,
                                           ButtonStyle style = ButtonStyle::Secondary, float diameter = 64,
                                           bool sendsCommand = true);

    // The sky and rolling hills behind every menu. Returns the screen's child count after them:
    // where its content starts.
    static std::size_t Scenery(engine::GameObject* screen);
    // Moves the screen's children from `firstContent` on (up to `endContent`, default all) into
    // one full-screen node that shrinks above the advertising banner while it shows (the scenery
    // stays full size behind it).
    static engine::GameObject* FitAboveBanner(engine::GameObject* screen, std::size_t firstContent,
                                              std::size_t endContent = SIZE_MAX);
    // A screen's title ribbon at the top centre.
    static void Header(engine::GameObject* screen, const std::string& title);
    // The dimmed backdrop and centre panel of the pause and result screens; returns the panel.
    static engine::GameObject* Dialog(engine::GameObject* screen, const std::string& title,
                                      engine::Color titleColor);
    // The way back to the title screen, in the top-left corner.
    static engine::GameObject* BackButton(engine::GameObject* screen);
    // The game's name drawn from text and shapes.
    static engine::GameObject* Logo(engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 position,
                                    float scale = 1);
};
