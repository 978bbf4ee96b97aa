/*
 * Draws shapes, text and textures on small canvases and reads pixels back, comparing them within a
 * tolerance or counting those that match a colour test. Triangulation and text measuring are
 * checked by their numbers instead. Each test that draws makes its own Canvas, so clips, fonts and
 * settings do not carry over from one test to the next. Tests of failing input put a LogCapture in
 * front of the calls whose lines they count. The last test paints one scene by two drawing paths
 * and compares the results pixel by pixel.
 */
#include <SDL_image.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/Picture.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

const Color kRed = Color::Hex(0xff0000);
bool IsRed(Color c) { return Near(c, kRed, 0.05f); }
// Tighter than the match for red, so that a faint spill of colour into an area meant to stay empty
// is noticed.
bool IsBlack(Color c) { return Near(c, Color::Black(), 0.02f); }
// Finds text of any colour by its summed channels. A white glyph edge at a tenth of full strength
// sums to 0.3 and is not counted.
bool Lit(Color c) { return c.r + c.g + c.b > 0.3f; }

float TriangleArea(Vec2 a, Vec2 b, Vec2 c) { return std::abs((b - a).Cross(c - a)) * 0.5f; }
// The shoelace sum: the cross products of neighbouring corners add up to twice the signed area,
// and the absolute value makes both windings agree. For kU that is 80 * 80 less the 40 by 50
// notch, so 4400.
float PolygonArea(const std::vector<Vec2>& p) {
    float s = 0;
    for (size_t i = 0; i < p.size(); ++i) s += p[i].Cross(p[(i + 1) % p.size()]);
    return std::abs(s) * 0.5f;
}

std::vector<Vec2> Reversed(std::vector<Vec2> p) { return {p.rbegin(), p.rend()}; }

// A "U": two arms joined at the bottom, with a notch open at the top (screen y down).
const std::vector<Vec2> kU = {{10, 10}, {30, 10}, {30, 60}, {70, 60}, {70, 10}, {90, 10}, {90, 90}, {10, 90}};

// Collects log lines for as long as it lives. The sink holds a pointer to this object, so the
// destructor has to remove it before lines is destroyed. It clears the sink and does not bring
// back an earlier one, so two captures must not overlap.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        Log::SetStderr(false);
        // Each message is copied into a string, as a string_view does not keep its text alive.
        Log::SetSink([this](LogLevel, std::string_view m) { lines.emplace_back(m); });
    }
    ~LogCapture() {
        Log::SetSink(nullptr);
        Log::SetStderr(true);
    }
};

}  // namespace

TEST(GraphicsTriangulate, TrianglesCoverExactlyThePolygon) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
    };
    std::vector<Case> cases = {
        {"square", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}},
        {"U notch", kU},
        {"U notch, other winding", Reversed(kU)},
        {"comb", {{0, 0}, {10, 0}, {10, 10}, {8, 2}, {6, 10}, {4, 2}, {2, 10}, {0, 10}}},
        {"collinear points on edges", {{0, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}, {2, 2}, {0, 4}}},
        {"arrow", {{0, 2}, {6, 2}, {6, 0}, {10, 3}, {6, 6}, {6, 4}, {0, 4}}},
    };
    for (auto& c : cases) {
        std::vector<int> tri;
        Graphics::Triangulate(c.points, tri);
        // A simple polygon of n corners splits into n - 2 triangles of three indices each: the 8
        // corners of the U give 6 triangles and 18 indices. Points lying along a straight edge
        // count as corners too.
        ASSERT_EQ(tri.size(), (c.points.size() - 2) * 3) << c.name;
        float sum = 0;
        for (size_t i = 0; i < tri.size(); i += 3)
            sum += TriangleArea(c.points[tri[i]], c.points[tri[i + 1]], c.points[tri[i + 2]]);
        // Triangles that overlapped or spilled into a notch would add up to more than the area.
        EXPECT_NEAR(sum, PolygonArea(c.points), 1e-3f) << c.name;
    }
}

TEST(Graphics, ConcavePolygonFillsItsInsideButNotItsNotch) {
    // Both windings must fill the same pixels, so a caller need not care in which order the
    // corners run.
    for (bool reversed : {false, true}) {
        Canvas canvas(100, 100);
        canvas.g->FillPolygon(reversed ? Reversed(kU) : kU, kRed);
        EXPECT_TRUE(IsRed(canvas.Pixel(20, 30))) << "left arm, reversed " << reversed;
        EXPECT_TRUE(IsRed(canvas.Pixel(80, 30))) << "right arm";
        EXPECT_TRUE(IsRed(canvas.Pixel(50, 75))) << "bottom";
        // The counted area is x 34 to 66 and y 10 to 56, which stays 4 pixels clear of both arms
        // and of the bottom bar, so their softened edges are not taken for a spill.
        EXPECT_EQ(canvas.Count({34, 10, 32, 46}, [](Color c) { return !IsBlack(c); }), 0) << "notch";
        EXPECT_TRUE(IsBlack(canvas.Pixel(50, 95))) << "outside";
    }
}

TEST(Graphics, EdgesAreSoftenedOnlyAtTheBoundary) {
    Canvas canvas(100, 100);
    canvas.g->FillCircle({50, 50}, 30, kRed);
    EXPECT_TRUE(IsRed(canvas.Pixel(50, 50)));
    // Along a row through the centre, the edge passes through an in-between shade.
    int partial = canvas.Count({0, 50, 100, 1}, [](Color c) { return c.r > 0.1f && c.r < 0.9f; });
    // The row crosses the circle's edge twice, and each crossing may leave one or two in-between
    // pixels, hence at most 4.
    EXPECT_GE(partial, 1);
    EXPECT_LE(partial, 4);
    canvas.g->antialias = false;
    // Without this the softened pixels of the first circle would still be there and be counted.
    canvas.g->Clear(Color::Black());
    canvas.g->FillCircle({50, 50}, 30, kRed);
    EXPECT_EQ(canvas.Count({0, 50, 100, 1}, [](Color c) { return c.r > 0.1f && c.r < 0.9f; }), 0);
}

TEST(Graphics, StrokeCoversItsWidthAndNoMore) {
    Canvas canvas(100, 60);
    Vec2 line[] = {{10, 30}, {50, 30}, {90, 30}};
    canvas.g->StrokePolyline(line, 10, kRed);
    // A width of 10 around y 30 covers 25 to 35, so 26 and 33 are inside and 22 and 38 outside.
    // Column 50 is also the middle point of the line, where a gap between the two segments would
    // show.
    for (int y : {26, 30, 33}) EXPECT_TRUE(IsRed(canvas.Pixel(50, y))) << y;
    for (int y : {22, 38}) EXPECT_TRUE(IsBlack(canvas.Pixel(50, y))) << y;
    EXPECT_TRUE(IsBlack(canvas.Pixel(95, 30))) << "past the end";
}

TEST(Graphics, GradientRunsFromTopColourToBottomColour) {
    Canvas canvas(20, 100);
    canvas.g->FillRectGradient({0, 0, 20, 100}, Color(0, 0, 1), Color(1, 0, 0));
    Color top = canvas.Pixel(10, 1), mid = canvas.Pixel(10, 50), bottom = canvas.Pixel(10, 98);
    EXPECT_GT(top.b, 0.95f);
    EXPECT_GT(bottom.r, 0.95f);
    EXPECT_NEAR(mid.r, 0.5f, 0.05f);
    EXPECT_NEAR(mid.b, 0.5f, 0.05f);
}

TEST(Graphics, NestedClipsIntersect) {
    Canvas canvas(100, 100);
    canvas.g->PushClip({10, 10, 50, 50});
    canvas.g->PushClip({40, 40, 50, 50});
    // The clips span 10 to 60 and 40 to 90 on both axes and share 40 to 60. That is 20 by 20, the
    // 400 red pixels counted below.
    EXPECT_EQ(*canvas.g->clip(), (Rect{40, 40, 20, 20}));
    canvas.g->FillRect({0, 0, 100, 100}, kRed);
    canvas.g->PopClip();
    canvas.g->PopClip();
    EXPECT_FALSE(canvas.g->clip().has_value());
    EXPECT_EQ(canvas.Count({0, 0, 100, 100}, IsRed), 400);
    EXPECT_TRUE(IsRed(canvas.Pixel(45, 45)));
    canvas.g->PopClip();  // unbalanced: logged, harmless
}

TEST(Graphics, TextDrawsInsideItsBoxAndMeasuresGrowWithTheString) {
    Canvas canvas(300, 100);
    FontStyle style;
    style.size = 24;
    style.color = Color::White();
    canvas.g->DrawText("Ridgeline", {10, 10, 280, 40}, style);
    EXPECT_GT(canvas.Count({10, 10, 280, 40}, Lit), 50);
    EXPECT_EQ(canvas.Count({0, 60, 300, 40}, Lit), 0);

    Vec2 a = canvas.g->MeasureText("Ri", style), b = canvas.g->MeasureText("Ridgeline", style);
    EXPECT_GT(a.x, 0);
    EXPECT_GT(b.x, a.x);
    EXPECT_EQ(a.y, b.y);
    Vec2 two = canvas.g->MeasureText("Ridge\nline", style);
    EXPECT_GT(two.y, a.y * 1.8f);
    // The width of a text with several lines is that of its longest line, here "Ridge", and not
    // the sum of them.
    EXPECT_LT(two.x, b.x);
    style.bold = true;
    EXPECT_GT(canvas.g->MeasureText("Ridgeline", style).x, b.x);
}

TEST(Graphics, TabsAdvanceToTheNextStop) {
    Canvas canvas(10, 10);
    FontStyle style;
    style.size = 20;
    // The distance between tab stops is measured in the font in use, so the test does not depend
    // on the widths of a particular font.
    float stop = canvas.g->MeasureText("    ", style).x;  // four spaces
    EXPECT_NEAR(canvas.g->MeasureText("a\tb", style).x, stop + canvas.g->MeasureText("b", style).x, 1.f);
    float word = canvas.g->MeasureText("abcdef", style).x;
    // The first stop strictly beyond the word: one 2.3 stops wide goes on to stop 3, and one that
    // ends exactly on a stop moves to the one after.
    float nextStop = (std::floor(word / stop) + 1) * stop;
    EXPECT_GT(nextStop, word);
    EXPECT_NEAR(canvas.g->MeasureText("abcdef\tb", style).x, nextStop + canvas.g->MeasureText("b", style).x, 1.f);
    EXPECT_NEAR(canvas.g->MeasureText("a\t\tb", style).x, 2 * stop + canvas.g->MeasureText("b", style).x, 1.f);
}

TEST(Graphics, WrappedTextStaysWithinTheBoxWidth) {
    Canvas canvas(10, 10);
    FontStyle style;
    style.size = 16;
    style.wrap = true;
    auto lines = canvas.g->LayoutLines("the quick brown fox jumps over the lazy dog", style, 100);
    EXPECT_GT(lines.size(), 2u);
    for (auto& l : lines) EXPECT_LE(canvas.g->MeasureText(l, style).x, 100.f) << l;
}

TEST(Graphics, TextAlignmentPlacesTheLine) {
    FontStyle style;
    style.size = 20;
    // Scans the columns from the left and returns the first with lit pixels, or -1 if there are
    // none. Each call has a new canvas, so text drawn with another alignment cannot be found
    // instead.
    auto firstLitColumn = [&](HAlign h) {
        Canvas canvas(300, 40);
        style.hAlign = h;
        canvas.g->DrawText("Go", {0, 0, 300, 40}, style);
        for (int x = 0; x < 300; ++x)
            if (canvas.Count({x, 0, 1, 40}, Lit)) return x;
        return -1;
    };
    int left = firstLitColumn(HAlign::Left), center = firstLitColumn(HAlign::Center), right = firstLitColumn(HAlign::Right);
    EXPECT_LT(left, 10);
    // The middle of the box is 150, and text about 28 pixels wide starts 14 to the left of it. The
    // tolerance of 12 allows for differing fonts.
    EXPECT_NEAR(center, 150 - 14, 12);
    EXPECT_GT(right, 260);
}

TEST(Graphics, TextCacheStaysBounded) {
    Canvas canvas(200, 40);
    FontStyle style;
    // Every string is different, so each would need an entry of its own, 100 more than the cache
    // may hold.
    for (int i = 0; i < int(Graphics::kTextCacheLimit) + 100; ++i)
        canvas.g->DrawText("line " + std::to_string(i), {0, 0, 200, 40}, style);
    EXPECT_EQ(canvas.g->textCacheSize(), Graphics::kTextCacheLimit);
    // Colour changes reuse the cached line.
    canvas.g->DrawText("same", {0, 0, 200, 40}, style);
    size_t n = canvas.g->textCacheSize();
    style.color = kRed;
    canvas.g->DrawText("same", {0, 0, 200, 40}, style);
    EXPECT_EQ(canvas.g->textCacheSize(), n);
}

TEST(Graphics, MissingFontSkipsTextWithALogLine) {
    LogCapture log;
    Canvas canvas(100, 40);
    canvas.g->SetFontFiles("/nonexistent/font.ttf", "/nonexistent/bold.ttf");
    canvas.g->DrawText("hello", {0, 0, 100, 40}, FontStyle{});
    canvas.g->DrawText("again", {0, 0, 100, 40}, FontStyle{});
    EXPECT_EQ(canvas.Count({0, 0, 100, 40}, Lit), 0);
    EXPECT_EQ(canvas.g->MeasureText("hello", FontStyle{}).x, 0);
    // Two draws and a measurement have gone without a font by now, yet only one line may have been
    // logged.
    ASSERT_EQ(log.lines.size(), 1u) << "logged once, not every frame";
    EXPECT_NE(log.lines[0].find("font"), std::string::npos);
}

TEST(Texture, BadPictureBytesGiveAnEmptyTextureAndALogLine) {
    LogCapture log;
    std::vector<uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
    Texture t = Texture::FromEncoded(junk);
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(t.width(), 0);
    EXPECT_TRUE(Texture::FromEncoded({}).empty());
    EXPECT_TRUE(Texture::FromFile("/nonexistent/picture.png").empty());
    EXPECT_TRUE(Texture::FromRgba(4, 4, std::vector<uint8_t>(10)).empty()) << "too few bytes";
    // One line for each failed load above: the junk bytes, the empty input, the absent file, and
    // the 10 bytes where 4 by 4 pixels of RGBA need 64.
    EXPECT_EQ(log.lines.size(), 4u);
    Canvas canvas(10, 10);
    canvas.g->DrawTexture(t, {0, 0, 10, 10});  // draws nothing
    EXPECT_EQ(canvas.Count({0, 0, 10, 10}, Lit), 0);
}

TEST(Texture, PngBytesDecodeToTheSamePixels) {
    // The last pixel has a colour but an alpha of 0. It comes back intact only if colours are
    // stored apart from alpha; multiplied by it, 10, 20, 30 would turn into zeros.
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 10, 20, 30, 0};
    Texture t = Texture::FromRgba(2, 2, px);
    // The process id in the name keeps test runs going on at the same time from writing to one
    // file.
    auto path = std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-render_texture_roundtrip.png");
    ASSERT_TRUE(t.SavePng(path.string()));
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    Texture back = Texture::FromEncoded(bytes);
    // The sizes are asserted first because std::equal below reads as many bytes from the decoded
    // picture as px has.
    ASSERT_EQ(back.width(), 2);
    ASSERT_EQ(back.height(), 2);
    EXPECT_TRUE(std::equal(px.begin(), px.end(), back.pixels().begin()));
    // An id belongs to the pixels and not to the picture they show: decoding the same image makes
    // a new one, while copying a Texture keeps it.
    EXPECT_NE(back.id(), t.id());
    Texture copy = back;
    EXPECT_EQ(copy.id(), back.id()) << "copies share their pixels";
    std::filesystem::remove(path);
}

TEST(Graphics, DrawTextureTintsAndFlips) {
    // Left texel red, right texel blue.
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 0, 255, 255};
    Texture t = Texture::FromRgba(2, 1, px);
    // Unsmoothed, each of the two texels fills a solid half of the 40 pixels, so a sample at x 5
    // reads one texel with no blend of the other.
    t.SetSmooth(false);
    Canvas canvas(40, 20);
    canvas.g->DrawTexture(t, {0, 0, 40, 20});
    EXPECT_TRUE(IsRed(canvas.Pixel(5, 10)));
    TextureDraw flipped;
    flipped.flipX = true;
    flipped.tint = Color(1, 1, 1, 0.5f);
    // The tinted draw is half transparent, so the red left by the first draw would show through
    // it.
    canvas.g->Clear(Color::Black());
    canvas.g->DrawTexture(t, {0, 0, 40, 20}, flipped);
    Color left = canvas.Pixel(5, 10);
    EXPECT_NEAR(left.b, 0.5f, 0.05f) << "blue, half faded over black";
    EXPECT_LT(left.r, 0.05f);
    // A quarter turn counter-clockwise brings the left (red) end to the bottom.
    TextureDraw turned;
    turned.rotation = 90;
    canvas.g->Clear(Color::Black());
    // The target is square, so after a quarter turn it covers the same area and the samples at y
    // 15 and y 5 fall on its two ends.
    canvas.g->DrawTexture(t, {10, 0, 20, 20}, turned);
    EXPECT_TRUE(IsRed(canvas.Pixel(20, 15)));
    EXPECT_TRUE(Near(canvas.Pixel(20, 5), Color(0, 0, 1)));
}

TEST(Picture, ShapesBecomeAStraightAlphaTexture) {
    Shape disc[] = {Shape::Circle({0, 0}, 1, Color::Hex(0x3080ff))};
    // The bounds are 2.5 units across, and 2.5 * 25.6 gives 64 pixels. The disc's radius is 25.6
    // pixels around the middle at 32, so the row scanned below meets its left edge near x 6.
    Texture t = Picture::FromShapes(disc, Bounds({0, 0}, {1.25f, 1.25f}), 25.6f);
    ASSERT_EQ(t.width(), 64);
    ASSERT_EQ(t.height(), 64);
    EXPECT_TRUE(Near(t.GetPixel(32, 32), Color::Hex(0x3080ff)));
    EXPECT_EQ(t.GetPixel(1, 1).a, 0) << "corner outside the disc";
    // Soft edge pixels keep the fill's colour at partial alpha (not darkened towards black).
    int soft = 0;
    for (int x = 0; x < 32; ++x) {
        Color c = t.GetPixel(x, 32);
        if (c.a > 0.15f && c.a < 0.85f) {
            ++soft;
            // Alpha is set to 1 on the copy so that only the colour is compared; one already
            // multiplied by alpha would come out too dark here.
            EXPECT_TRUE(Near(c.WithAlpha(1), Color::Hex(0x3080ff), 0.06f)) << x << " " << c;
        }
    }
    EXPECT_GE(soft, 1);
}

TEST(Graphics, SoftwareSpansDrawTheSamePictureAsTriangles) {
    // Paints the same scene for both settings, so a difference between the two canvases can only
    // come from softwareSpans. The canvas is returned by pointer and its pixels are read after the
    // lambda has ended.
    auto paint = [](bool spans) {
        auto canvas = std::make_unique<Canvas>(160, 120);
        Graphics& g = *canvas->g;
        g.softwareSpans = spans;
        g.FillPolygon(kU, Color(0.9f, 0.5f, 0.1f));
        // A mostly vertical ramp with a slight sideways drift (rows split into runs)...
        auto plane = [](Vec2 p) {
            // Each channel is linear in x and y, so the four corner colours lie on one plane
            // whatever the shape of the quad. At (150, 40) this gives red 0.87, green 0.16 and
            // blue 0.02.
            return Color(1 - 0.008f * (p.y - 20) + 0.0003f * (p.x - 50), 0.008f * (p.y - 20), 0.0002f * (p.x - 50));
        };
        Vec2 tilted[4] = {{60, 20}, {150, 40}, {140, 110}, {50, 90}};
        Color ramp[4];
        for (int i = 0; i < 4; ++i) ramp[i] = plane(tilted[i]);
        g.FillConvex(tilted, ramp);
        // ...and corner colours that no single plane fits (these stay triangles).
        Vec2 quad[4] = {{5, 5}, {60, 5}, {60, 40}, {5, 40}};
        // On a rectangle a plane needs both pairs of opposite corners to have the same sum. Here
        // red plus red stands against green plus blue, so none fits.
        Color corners[4] = {Color(1, 0, 0), Color(0, 1, 0), Color(1, 0, 0), Color(0, 0, 1)};
        g.FillConvex(quad, corners);
        // Cuts off the right 40 columns of the gradient, which would otherwise run to x 160. No
        // other shape reaches (140, 5), so that pixel tells at the end whether the clip held.
        g.PushClip({0, 0, 120, 120});
        g.FillRectGradient({100, 0, 60, 120}, Color(0, 0, 1, 0.5f), Color(1, 1, 1, 0.5f));
        g.PopClip();
        // Partly transparent and laid over the U and the tilted ramp, so blending with what is
        // already there is compared as well.
        g.FillCircle({40, 90}, 25, Color(0.2f, 0.3f, 0.9f, 0.8f));
        return canvas;
    };
    auto a = paint(true), b = paint(false);
    int differing = 0, total = 160 * 120;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            if (!Near(a->Pixel(x, y), b->Pixel(x, y), 4.f / 255.f)) ++differing;
    // One percent of 19200 pixels, so fewer than 192 may differ by more than 4 steps of 255.
    EXPECT_LT(differing, total / 100) << "only pixels exactly on an edge may round differently";
    EXPECT_TRUE(IsBlack(a->Pixel(140, 5))) << "the clip holds for spans too";
}
