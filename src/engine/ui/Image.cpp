/*
 * Draws an image in stages: FittedRect fits the frame to the picture's aspect, FilledRect cuts
 * that to the fill amount, and LocalOutline gives the shape's points, which are then mapped to the
 * screen. A picture in a plain rectangle leaves early through DrawTexture; other cases become a
 * mesh, a filled shape or a polygon, with the outline last. Local y points up while screen and
 * texture y point down, so vertical values are flipped on the way.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldDescription.h"
#include "engine/render/Graphics.h"
#include "engine/ui/AffineMath.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
}

UIRect Image::FilledRect(const UIRect& r) const {
    if (fillMethod == FillMethod::None) return r;
    float t = Clamp01(fillAmount);
    if (fillMethod == FillMethod::Horizontal) {
        float w = r.width * t;
        // With x 10, width 200, amount 0.25 and origin 1, w is 50 and the part runs from 160 to
        // 210.
        return {fillOrigin == 1 ? r.xMax() - w : r.x, r.y, w, r.height};
    }
    float h = r.height * t;
    return {r.x, fillOrigin == 1 ? r.yMax() - h : r.y, r.width, h};
}

UIRect Image::FittedRect(const UIRect& r) const {
    const Texture& tex = activeSprite();
    if (!preserveAspect || tex.empty() || r.width <= 0 || r.height <= 0) return r;
    // A 200 by 100 picture has aspect 2; in a 100 by 100 rectangle it becomes 100 by 50, moved up
    // by 25 to centre it.
    float aspect = float(tex.width()) / float(std::max(1, tex.height()));
    if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

void Image::LocalOutline(const UIRect& r, float pxPerUnit, std::vector<Vec2>& out) const {
    out.clear();
    switch (shape) {
        case ImageShape::Rectangle:
            out = {r.min(), {r.xMax(), r.yMin()}, r.max(), {r.xMin(), r.yMax()}};
            break;
        case ImageShape::RoundedRectangle: {
            // The radius stops at half the shorter side: 16 in a 100 by 20 rectangle becomes 10.
            // Draw has already turned away empty rectangles, so the upper bound is not below 0, as
            // std::clamp needs.
            float rad = std::clamp(cornerRadius, 0.f, std::min(r.width, r.height) * 0.5f);
            if (rad <= 0) {
                out = {r.min(), {r.xMax(), r.yMin()}, r.max(), {r.xMin(), r.yMax()}};
                break;
            }
            // A quarter of a full circle's segments for each corner: 32 would give 8, and tiny
            // corners still get 2.
            int seg = std::max(2, Graphics::CircleSegments(rad * pxPerUnit) / 4);
            const Vec2 centres[4] = {{r.xMax() - rad, r.yMin() + rad}, {r.xMax() - rad, r.yMax() - rad},
                                     {r.xMin() + rad, r.yMax() - rad}, {r.xMin() + rad, r.yMin() + rad}};
            Graphics::AppendCornerArcs(centres, rad, seg, out);
            break;
        }
        case ImageShape::Circle: {
            Vec2 c = r.center(), rad{r.width * 0.5f, r.height * 0.5f};
            // The longer radius in pixels sets the count, so a stretched ellipse stays smooth
            // along its long side.
            int n = Graphics::CircleSegments(std::max(rad.x, rad.y) * pxPerUnit);
            for (int i = 0; i < n; ++i) {
                float a = 2 * kPi * float(i) / float(n);
                out.push_back({c.x + std::cos(a) * rad.x, c.y + std::sin(a) * rad.y});
            }
            break;
        }
        case ImageShape::Polygon:
            for (Vec2 p : polygon) out.push_back({r.x + p.x * r.width, r.y + p.y * r.height});
            break;
    }
}

void Image::Draw(const UIDrawContext& ctx) {
    Graphics& g = ctx.graphics;
    Color c = FinalColor(ctx.alpha);
    UIRect full = FittedRect(ctx.frame.rect);
    if (full.width <= 0 || full.height <= 0) return;
    if (fillMethod != FillMethod::None && fillAmount <= 0) return;
    const Texture& tex = activeSprite();
    const bool aligned = ui_math::IsAxisAligned(ctx.toScreen, true);
    // The vertical scale alone sizes corner radii, outline width and segment counts.
    const float pxPerLocal = ui_math::ScaleFactors(ctx.toScreen).y;
    UIRect part = FilledRect(full);

    // A picture in a plain rectangle: the painter's texture copy, cropped for partial fills.
    if (!tex.empty() && shape == ImageShape::Rectangle) {
        if (c.a <= 0) return;
        TextureDraw opt;
        opt.tint = c;
        if (part != full) {
            float tw = float(tex.width()), th = float(tex.height());
            float u0 = (part.x - full.x) / full.width, u1 = (part.xMax() - full.x) / full.width;
            // Measured from the top, as texture rows are. A quarter fill from the bottom gives v0
            // 0.75 and v1 1, the lowest quarter of the picture.
            float v0 = (full.yMax() - part.yMax()) / full.height, v1 = (full.yMax() - part.y) / full.height;
            opt.source = Rect{u0 * tw, v0 * th, (u1 - u0) * tw, (v1 - v0) * th};
        }
        if (aligned) {
            g.DrawTexture(tex, ctx.ScreenBounds(part), opt);
        } else {
            // Unturned destination around the pivot, then turned about it.
            Vec2 s = ui_math::ScaleFactors(ctx.toScreen);
            Vec2 pivotPx = ctx.ScreenPoint({0, 0});
            // The top edge lies above the pivot, hence the minus: with the pivot at 500, yMax 30
            // and scale 2, it is at 440.
            Rect dest{pivotPx.x + part.x * s.x, pivotPx.y - part.yMax() * s.y, part.width * s.x, part.height * s.y};
            opt.rotation = -ui_math::RotationDegrees(ctx.toScreen);  // screen space is mirrored in y
            // Relative to the corner of dest, so the turn happens about the element's own origin.
            opt.pivot = Vec2{pivotPx.x - dest.x, pivotPx.y - dest.y};
            g.DrawTexture(tex, dest, opt);
        }
        return;
    }

    // Partial fills of other shapes clip the whole shape (only when it is not turned).
    bool clipped = false;
    if (part != full) {
        if (aligned) {
            g.PushClip(ctx.ScreenBounds(part));
            clipped = true;
        } else if (shape != ImageShape::Rectangle) {
            // A turned gauge of a rounded shape has no cheap cut: it shows whole.
        } else {
            // A turned plain rectangle needs no clip; it is drawn as the smaller rectangle.
            full = part;
        }
    }
    // A clipped rectangle keeps its full size and lets the clip cut it, so its gradient still
    // spans the whole height instead of being squeezed into the filled part.
    const UIRect& r = (shape == ImageShape::Rectangle && !clipped) ? part : full;

    std::vector<Vec2> local, screen;
    LocalOutline(r, pxPerLocal, local);
    screen.reserve(local.size());
    for (Vec2 p : local) screen.push_back(ctx.ScreenPoint(p));

    if (c.a > 0 && screen.size() >= 3) {
        if (!tex.empty()) {
            // A picture cut to the shape: a fan of textured triangles.
            std::vector<MeshVertex> verts;
            std::vector<int> tri;
            for (size_t i = 0; i < local.size(); ++i) {
                // Measured against the full rectangle: its top edge gives v 0 and its bottom edge
                // v 1.
                Vec2 uv{(local[i].x - full.x) / full.width, (full.yMax() - local[i].y) / full.height};
                verts.push_back({screen[i], c, uv});
            }
            // The indices are used on verts, so screen and verts must keep the same point order.
            Graphics::Triangulate(screen, tri);
            g.FillMesh(verts, tri, &tex);
        } else if (aligned && shape == ImageShape::Rectangle) {
            Rect b = ctx.ScreenBounds(r);
            if (gradient) g.FillRectGradient(b, c, gradientBottom.WithAlpha(gradientBottom.a * c.a));
            else g.FillRect(b, c);
        } else if (aligned && shape == ImageShape::RoundedRectangle) {
            Rect b = ctx.ScreenBounds(r);
            float rad = cornerRadius * pxPerLocal;
            if (gradient) g.FillRoundedRectGradient(b, rad, c, gradientBottom.WithAlpha(gradientBottom.a * c.a));
            else g.FillRoundedRect(b, rad, c);
        } else if (shape == ImageShape::Circle) {
            // Tested before the gradient branch below, so circles get one flat colour.
            Vec2 s = ui_math::ScaleFactors(ctx.toScreen);
            g.FillEllipse(ctx.ScreenPoint(r.center()), {r.width * 0.5f * s.x, r.height * 0.5f * s.y}, c,
                          -ui_math::RotationDegrees(ctx.toScreen));
        } else if (gradient && shape != ImageShape::Polygon) {
            Color bottom = gradientBottom.WithAlpha(gradientBottom.a * c.a);
            std::vector<Color> cs;
            // Reached by turned rectangles and rounded rectangles. The factor is 0 at the bottom
            // edge and 1 at the top; the small minimum prevents a division by zero.
            for (Vec2 p : local) cs.push_back(Color::Lerp(bottom, c, (p.y - r.y) / std::max(1e-6f, r.height)));
            g.FillPolygon(screen, cs);
        } else {
            g.FillPolygon(screen, c);
        }
    }
    if (outlineWidth > 0 && screen.size() >= 2) {
        Color oc = outlineColor;
        // The outline follows the fades but not crossColor or the fill's own alpha, so a shape
        // with a transparent fill can still show its outline.
        oc.a *= Clamp01(crossAlpha) * Clamp01(ctx.alpha);
        if (oc.a > 0) g.StrokePolygon(screen, outlineWidth * pxPerLocal, oc);
    }
    // Pairs with the PushClip above; a return added between them would leave the clip in force for
    // later drawing.
    if (clipped) g.PopClip();
}

bool Image::HitTest(Vec2 p, const UIRect& r) const {
    if (!r.Contains(p)) return false;
    if (shape != ImageShape::Circle || r.width <= 0 || r.height <= 0) return true;
    Vec2 c = r.center();
    // Offsets are scaled so the ellipse becomes a unit circle. In a 200 by 100 rectangle, 60 right
    // and 30 up gives 0.36 + 0.36 = 0.72, a hit; 80 and 40 gives 1.28, a miss.
    float dx = (p.x - c.x) / (r.width * 0.5f), dy = (p.y - c.y) / (r.height * 0.5f);
    return dx * dx + dy * dy <= 1.f;
}

template <class V>
void Image::Describe(V& v) {
    Graphic::Describe(v);
    v.State("shape", shape)
     .Show("sprite", [&] { return activeSprite().empty() ? std::string() : std::to_string(activeSprite().id()); })
     .State("fillAmount", fillAmount);
}
ENGINE_FIELDS_OF(Image)

}  // namespace engine
