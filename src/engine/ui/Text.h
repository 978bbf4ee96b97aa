// A UI graphic that writes a string in its rectangle: size in canvas units (so it scales with
// the screen like everything else), bold, alignment, word wrap, "\n" and "\t", and an optional
// outline or drop shadow for legibility over busy backgrounds.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public ComponentOf<Text, Graphic> {
public:
    ENGINE_COMPONENT(Text)

    Text() { raycastTarget = false; }  // labels do not stop pointers meant for their button

    std::string text;
    float fontSize = 24;  // canvas units (em height)
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;      // break lines at word boundaries to fit the width; else lines overflow
    float lineSpacing = 1;
    int tabSpaces = 4;     // a tab advances to the next multiple of this many space widths

    float outlineWidth = 0;  // canvas units; 0: none
    Color outlineColor = Color::Black();
    Vec2 shadowOffset{0, 0};  // canvas units (x right, y up); zero: no shadow
    Color shadowColor = Color(0, 0, 0, 0.5f);

    void Draw(const UIDrawContext& ctx) override;
    ENGINE_FIELDS
};

}  // namespace engine
