/*
 * Draws the string in layers that share one font style and differ in colour and offset: the shadow
 * first, then eight shifted copies for the outline, then the text itself on top. Sizes and offsets
 * are converted from local units to screen pixels beforehand.
 */
#include "engine/ui/Text.h"

#include "engine/core/FieldDescription.h"
#include "engine/render/Graphics.h"
#include "engine/ui/AffineMath.h"

namespace engine {

void Text::Draw(const UIDrawContext& ctx) {
    if (text.empty()) return;
    Color c = FinalColor(ctx.alpha);
    if (c.a <= 0) return;
    // Text is laid out upright in the screen bounds of the rectangle; scale resizes the font.
    const float pxPerLocal = ui_math::ScaleFactors(ctx.toScreen).y;
    FontStyle style;
    style.size = fontSize * pxPerLocal;
    // Text under one pixel high is skipped.
    if (style.size < 1) return;
    style.bold = bold;
    style.wrap = wrap;
    style.lineSpacing = lineSpacing;
    style.tabSpaces = tabSpaces;
    // Relies on TextAnchor being declared row by row, three to a row: LowerCenter is 7, so 7 % 3 =
    // 1 is the centre and 7 / 3 = 2 the bottom.
    int a = int(alignment);
    style.hAlign = a % 3 == 0 ? HAlign::Left : (a % 3 == 1 ? HAlign::Center : HAlign::Right);
    style.vAlign = a / 3 == 0 ? VAlign::Top : (a / 3 == 1 ? VAlign::Middle : VAlign::Bottom);
    Rect box = ctx.ScreenBounds(ctx.frame.rect);
    Graphics& g = ctx.graphics;
    // A colour alpha of 0.5 drawn at 0.25 gives 0.5, which then halves the shadow and outline too.
    const float fade = c.a / (color.a > 0 ? color.a : 1.f);  // what the groups and fades take off

    if (shadowOffset.x != 0 || shadowOffset.y != 0) {
        FontStyle s = style;
        s.color = shadowColor.WithAlpha(shadowColor.a * fade);
        Rect b = box;
        b.x += shadowOffset.x * pxPerLocal;
        // Subtracted because the offset points up while screen y runs down.
        b.y -= shadowOffset.y * pxPerLocal;
        g.DrawText(text, b, s);
    }
    if (outlineWidth > 0) {
        FontStyle s = style;
        s.color = outlineColor.WithAlpha(outlineColor.a * fade);
        float w = outlineWidth * pxPerLocal;
        // The diagonals use 0.7071 so all eight copies lie the same distance from the text.
        static constexpr float kDirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1},
                                              {0.7071f, 0.7071f}, {-0.7071f, 0.7071f},
                                              {0.7071f, -0.7071f}, {-0.7071f, -0.7071f}};
        for (auto& d : kDirs) {
            Rect b = box;
            b.x += d[0] * w;
            b.y += d[1] * w;
            g.DrawText(text, b, s);
        }
    }
    style.color = c;
    g.DrawText(text, box, style);
}

template <class V>
void Text::Describe(V& v) {
    Graphic::Describe(v);
    v.State("text", text)
     .State("fontSize", fontSize)
     .State("bold", bold)
     .State("alignment", alignment);
}
ENGINE_FIELDS_OF(Text)

}  // namespace engine
