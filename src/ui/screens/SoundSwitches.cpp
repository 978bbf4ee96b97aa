/*
 * Builds the switch column and paints its icons in code, without image files. BuildSoundSwitches
 * places three switches, and Switch gives each an image, a toggle and a button. The toggle
 * receives an on and an off texture from Icon, which keeps them in a static table guarded by a
 * mutex. Painting is put off until a texture's pixels are wanted; then DrawIcon lays down the disc
 * and rim, calls DrawGlyph for the symbol and strikes it through for the off state.
 */
#include "ui/screens/SoundSwitches.h"

#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

#include "audio/SoundToggle.h"
#include "engine/core/GameObject.h"
#include "engine/render/Picture.h"
#include "engine/ui/Button.h"
#include "ui/screens/ScreenLayout.h"

using engine::Color;
using engine::GameObject;
using engine::Graphics;
using engine::Vec2;
using L = ScreenLayout;

namespace screens {

namespace {

// Glyph coordinates are written on a 128 grid and scaled by DrawGlyph. The disc's inset and the
// rim and slash widths in DrawIcon are plain pixels and do not follow a change here.
constexpr int kIconPx = 128;

// The values index the rows of the texture table in Icon, so a new glyph needs another row there.
enum class Glyph { Speaker, Note, Burst };

// Returns 13 points, both ends included. The sine is subtracted because y grows downwards in the
// picture, so positive angles point up.
std::vector<Vec2> Arc(Vec2 c, float r, float from, float to) {
    std::vector<Vec2> pts;
    for (int i = 0; i <= 12; ++i) {
        float a = from + (to - from) * float(i) / 12.f;
        pts.push_back({c.x + r * std::cos(a), c.y - r * std::sin(a)});
    }
    return pts;
}

void DrawGlyph(Graphics& g, Glyph glyph, Color ink, bool on) {
    const float s = kIconPx / 128.f;
    auto P = [s](float x, float y) { return Vec2{x * s, y * s}; };
    switch (glyph) {
        case Glyph::Speaker: {
            std::vector<Vec2> body = {P(34, 52), P(50, 52), P(70, 34), P(70, 94), P(50, 76), P(34, 76)};
            g.FillPolygon(body, ink);
            // The sound waves, two arcs of 45 degrees either side of straight right, appear in the
            // on state only.
            if (on) {
                const float k = std::numbers::pi_v<float> / 4;
                g.StrokePolyline(Arc(P(70, 64), 14 * s, -k, k), 6 * s, ink);
                g.StrokePolyline(Arc(P(70, 64), 26 * s, -k, k), 6 * s, ink);
            }
            break;
        }
        case Glyph::Note: {
            g.FillEllipse(P(50, 86), Vec2{13, 10} * s, ink, -0.4f);
            g.FillEllipse(P(82, 78), Vec2{13, 10} * s, ink, -0.4f);
            // The stems start inside the note heads and end at the lower edge of the slanted beam
            // or above it, so the separate fills merge into one shape.
            g.FillPolygon(std::vector<Vec2>{P(58, 84), P(64, 84), P(64, 40), P(58, 42)}, ink);
            g.FillPolygon(std::vector<Vec2>{P(90, 76), P(96, 76), P(96, 32), P(90, 34)}, ink);
            g.FillPolygon(std::vector<Vec2>{P(58, 42), P(96, 32), P(96, 44), P(58, 54)}, ink);
            break;
        }
        case Glyph::Burst: {
            std::vector<Vec2> star;
            // Sixteen corners alternate between radius 36 and 16, which makes eight spikes.
            // Starting at -90 degrees puts the first tip at (64, 28), straight up.
            for (int i = 0; i < 16; ++i) {
                float a = std::numbers::pi_v<float> * 2 * float(i) / 16.f - std::numbers::pi_v<float> / 2;
                float r = (i % 2 ? 16.f : 36.f) * s;
                star.push_back({64 * s + r * std::cos(a), 64 * s + r * std::sin(a)});
            }
            g.FillPolygon(star, ink);
            // The same blue as the disc of a switched-on icon, so there the dot looks like a hole.
            g.FillCircle(P(64, 64), 9 * s, Color::Hex(0x1f6fd1));
            break;
        }
    }
}

engine::Texture DrawIcon(Glyph glyph, bool on) {
    return engine::Picture::Draw(kIconPx, kIconPx, [&](Graphics& g) {
        const Vec2 c{kIconPx / 2.f, kIconPx / 2.f};
        const float r = kIconPx / 2.f - 4;
        g.FillCircle(c, r, on ? Color::Hex(0x1f6fd1) : Color::Hex(0x3a4a6b));
        g.FillEllipse(c - Vec2{0, r * 0.35f}, Vec2{r * 0.7f, r * 0.42f}, Color(1, 1, 1, 0.14f));
        g.StrokeCircle(c, r - 2, 5, Color(1, 1, 1, 0.9f));
        DrawGlyph(g, glyph, on ? Color::Hex(0xffffff) : Color::Hex(0x9aa6bd), on);
        // Drawn last so that it crosses the glyph; with r = 60 it runs from (28, 28) to (100,
        // 100).
        if (!on) g.StrokeLine({c.x - r * 0.6f, c.y - r * 0.6f}, {c.x + r * 0.6f, c.y + r * 0.6f}, 10, Color::Hex(0xff5a5a));
    });
}

// Six fixed pictures shared by every switch of every screen, each painted when first shown.
engine::Texture Icon(Glyph glyph, bool on) {
    static std::mutex mutex;
    static engine::Texture kept[3][2];
    // Held over both the check and the filling, so two callers cannot create the same entry twice,
    // and until the returned copy is made.
    std::lock_guard lock(mutex);
    engine::Texture& t = kept[int(glyph)][on ? 1 : 0];
    if (t.empty())
        t = engine::Texture::Deferred(kIconPx, kIconPx, [glyph, on] {
            // This can run long after Icon has returned, hence the captures by value. The pixels
            // are copied out because the drawn texture ends with this call.
            const engine::Texture drawn = DrawIcon(glyph, on);
            return std::vector<uint8_t>(drawn.pixels().begin(), drawn.pixels().end());
        });
    return t;
}

GameObject* Switch(GameObject* parent, const char* name, Glyph glyph, Vec2 anchor, Vec2 position, float diameter) {
    GameObject* o = L::Pinned(parent, name, anchor, {diameter, diameter}, position);
    auto& img = o->AddComponent<engine::Image>();
    img.shape = engine::ImageShape::Circle;
    img.preserveAspect = true;
    auto& toggle = o->AddComponent<Kesh::SoundToggle>();
    toggle.onButton = Icon(glyph, true);
    toggle.offButton = Icon(glyph, false);
    // Shows the on picture to begin with, so the image is not blank before the toggle first sets
    // it.
    img.sprite = toggle.onButton;
    auto& button = o->AddComponent<engine::Button>();
    button.targetGraphic = &img;
    button.colors.highlightedColor = Color(1.1f, 1.1f, 1.1f, 1);
    button.colors.selectedColor = Color(1.15f, 1.15f, 0.85f, 1);
    return o;
}

}  // namespace

GameObject* BuildSoundSwitches(GameObject* parent, Vec2 anchor, Vec2 position, float diameter) {
    GameObject* column = L::Pinned(parent, "SoundSwitches", anchor, {diameter, 3 * diameter + 24}, position);
    // A pivot at the top makes the column hang down from `position`. Taking x from the anchor
    // keeps it inside a side edge: at anchor x = 1 its right edge sits on `position`.
    L::Rect(column).pivot = {anchor.x, 1};
    // For a diameter of 52 the step is 64, so the switches go at -26, -90 and -154. The column's
    // height of 180 is three diameters plus two gaps of 12.
    const float step = diameter + 12;
    Switch(column, "SoundButton", Glyph::Speaker, {0.5f, 1.f}, {0, -diameter / 2}, diameter);
    Switch(column, "MusicButton", Glyph::Note, {0.5f, 1.f}, {0, -diameter / 2 - step}, diameter);
    Switch(column, "SfxButton", Glyph::Burst, {0.5f, 1.f}, {0, -diameter / 2 - 2 * step}, diameter);
    return column;
}

}  // namespace screens
