/*
 * Draws a string at the object's place on the screen and estimates the box it covers in the world.
 * Draw works in pixels and measures the text through Graphics, while GetBounds only counts
 * characters and so needs no font.
 */
#include "engine/render/WorldText.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace engine {

void WorldText::Draw(Graphics& g, const Camera& camera) {
    if (text.empty()) return;
    Affine2 m = LocalToScreen(transform(), camera);
    float px = size * m.LengthScale();
    if (px < 2.f || px > 2000.f) return;  // unreadably small, or absurdly large
    FontStyle style;
    style.size = px;
    style.bold = bold;
    style.hAlign = hAlign;
    style.vAlign = vAlign;
    Vec2 ext = g.MeasureText(text, style);
    Vec2 anchor = m.Apply({0, 0});
    Rect box{anchor.x, anchor.y, ext.x, ext.y};
    // The box starts at the anchor and moves back by its own extent: centred text 80 pixels wide
    // with its anchor at x = 200 starts at 160.
    if (hAlign == HAlign::Center) box.x -= ext.x * 0.5f;
    else if (hAlign == HAlign::Right) box.x -= ext.x;
    if (vAlign == VAlign::Middle) box.y -= ext.y * 0.5f;
    else if (vAlign == VAlign::Bottom) box.y -= ext.y;
    if (shadowColor.a > 0) {
        Vec2 d = m.ApplyVector(shadowOffset);
        // The shadow is drawn first so that the text covers it.
        style.color = shadowColor * color;
        g.DrawText(text, {box.x + d.x, box.y + d.y, box.w, box.h}, style);
    }
    style.color = textColor * color;
    g.DrawText(text, box, style);
}

bool WorldText::GetBounds(Bounds& out) const {
    // Glyphs of a sans font average well under one em wide; overestimate to never cull wrongly.
    size_t lines = 1, longest = 0, cur = 0;
    for (char c : text) {
        if (c == '\n') {
            ++lines;
            longest = std::max(longest, cur);
            cur = 0;
        } else {
            ++cur;
        }
    }
    longest = std::max(longest, cur);
    Vec2 s = transform().lossyScale();
    float scale = std::max(std::abs(s.x), std::abs(s.y));
    // For "ab" above "cde" with size and scale 1, this gives 3 by 2.6; one more size is added on
    // each axis below.
    float w = float(longest) * size * scale, h = float(lines) * size * 1.3f * scale;
    out = {transform().position().xy(), {w + size, h + size}};
    return true;
}

template <class V>
void WorldText::Describe(V& v) {
    v.State("text", text)
     .State("size", size)
     .State("sortingOrder", sortingOrder)
     .State("textColor", textColor);
}
ENGINE_FIELDS_OF(WorldText)

}  // namespace engine
