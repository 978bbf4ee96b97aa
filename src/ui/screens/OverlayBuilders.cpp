/*
 * Assembles two overlays, each on a canvas of its own, and wires their parts into the component
 * that runs them. The loading overlay is built under a given parent and returned inactive; the
 * preloader is created directly in the scene and left active. Neither builder animates anything:
 * wheel, canvas group, dots and logos are handed over as pointers or references. Wheel and the
 * local `brand` function make the repeated pieces.
 */
#include "ui/screens/OverlayBuilders.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/Kesh_PreloadingScreen.h"
#include "ui/LoadingScreen.h"
#include "ui/PreloaderDots.h"
#include "ui/screens/ScreenLayout.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::ImageShape;
using engine::TextAnchor;
using engine::Vec2;
using L = ScreenLayout;

namespace screens {

namespace {

// A wheel drawn from circles and spokes: turning, it reads as "busy".
GameObject* Wheel(GameObject* parent, const std::string& name, Vec2 anchor, float size, Vec2 position) {
    GameObject* w = L::Pinned(parent, name, anchor, {size, size}, position);
    auto& tyre = w->AddComponent<Image>();
    tyre.shape = ImageShape::Circle;
    tyre.color = Color::Hex(0x1b1b1b);
    tyre.outlineWidth = 4;
    tyre.outlineColor = L::Palette::gold;
    tyre.raycastTarget = false;
    L::Shape(w, "Rim", ImageShape::Circle, Color::Hex(0xc8ccd4), {0.5f, 0.5f}, {size * 0.56f, size * 0.56f});
    for (int i = 0; i < 5; ++i) {
        // Five spokes at steps of 72 degrees fill the circle: 0, 72, 144, 216 and 288. Each is
        // half the wheel's size long, which equals its radius.
        GameObject* spoke = L::Pinned(w, "Spoke" + std::to_string(i), {0.5f, 0.5f}, {size * 0.08f, size * 0.5f});
        // The pivot at the bottom centre makes the spoke turn about its inner end, which stays on
        // the wheel's middle.
        L::Rect(spoke).pivot = {0.5f, 0.f};
        spoke->transform.SetLocalRotation(72.f * float(i));
        auto& img = spoke->AddComponent<Image>();
        img.color = Color::Hex(0x6d7380);
        img.raycastTarget = false;
    }
    // Added last so it covers the inner ends where the spokes meet.
    L::Shape(w, "Hub", ImageShape::Circle, Color::Hex(0xf7b733), {0.5f, 0.5f}, {size * 0.2f, size * 0.2f});
    return w;
}

}  // namespace

GameObject* BuildLoadingOverlay(GameObject* parent) {
    GameObject* o = parent->CreateChild("LoadingScreen");
    // Below the preloader's order of 100, so the preloader covers this overlay if both show.
    o->AddComponent<engine::Canvas>().sortingOrder = 50;
    auto& group = o->AddComponent<engine::CanvasGroup>();
    // Starts fully transparent. The group is passed on to LoadingScreen below, so one alpha value
    // fades the overlay with its children.
    group.alpha = 0;
    // Takes every pointer while it shows, so no menu button can be pressed mid-load.
    L::Fill(o, "Backdrop", Color::Hex(0x0e1a33), Color::Hex(0x05080f)).raycastTarget = true;
    L::Logo(o, {0.5f, 1.f}, {0, -60}, 0.8f);
    GameObject* wheel = Wheel(o, "LoadingImg", {0.5f, 0.5f}, 120, {0, -50});
    auto& label = L::Label(o, "LoadingTxt", "LOADING...", 30, {0.5f, 0.5f}, {400, 50}, {0, -150});
    label.color = L::Palette::textSoft;
    auto& tip = L::Label(o, "Tip", "Tip: land on both wheels to keep your speed.", 20, {0.5f, 0.f}, {700, 40},
                         {0, 50}, TextAnchor::MiddleCenter, false, L::Palette::textSoft);
    (void)tip;
    auto& ls = o->AddComponent<LoadingScreen>();
    ls.loadingImg = wheel;
    ls.loadingScreen = &group;
    ls.loaderDurationMax = 1.5f;
    // Done last, once the children and LoadingScreen are in place. Whoever shows the overlay has
    // to activate it first.
    o->SetActive(false);
    return o;
}

GameObject* BuildPreloader(engine::Scene& scene) {
    GameObject* o = scene.CreateObject("Preloader");
    o->AddComponent<engine::Canvas>().sortingOrder = 100;
    auto& pre = o->AddComponent<Kesh::Kesh_PreloadingScreen>();
    auto& bg = L::Fill(o, "BackgroundOverlay", Color::Hex(0xf4f1ea), Color::Hex(0xe2dccd));
    // The background takes pointers, so nothing beneath the preloader can be pressed while it is
    // up.
    bg.raycastTarget = true;
    pre.backgroundOverlay = &bg;

    // The two brands' logos: a shape mark and a word mark each.
    auto brand = [&](const std::string& name, const std::string& word, Color mark, Color ink) -> Image& {
        GameObject* logo = L::Pinned(o, name, {0.5f, 0.5f}, {420, 220}, {0, 50});
        auto& plate = logo->AddComponent<Image>();
        plate.shape = ImageShape::RoundedRectangle;
        plate.cornerRadius = 30;
        plate.color = mark;
        plate.raycastTarget = false;
        auto& letters = L::Label(logo, "Word", word, 46, {0.5f, 0.35f}, {400, 70});
        letters.color = ink;
        letters.shadowOffset = {0, 0};
        auto& games = L::Label(logo, "Games", "GAMES", 22, {0.5f, 0.15f}, {400, 30});
        games.color = ink;
        games.shadowOffset = {0, 0};
        // The points run from 0 to 1 in both directions and draw two summits, at heights 0.8 and
        // 1, with a notch at 0.55 between them.
        L::Shape(logo, "Peak", ImageShape::Polygon, ink, {0.5f, 0.72f}, {120, 70}).polygon = {
            {0, 0}, {0.35f, 0.8f}, {0.5f, 0.55f}, {0.7f, 1.f}, {1, 0}};
        return plate;
    };
    pre.preloaderDunmarch = &brand("PreloaderDunmarch", "DUNMARCH", Color::Hex(0x1d3557), Color::Hex(0xf1faee));
    pre.preloaderOstrel = &brand("PreloaderOstrel", "OSTREL", Color::Hex(0x9d0208), Color::Hex(0xffe8d6));

    GameObject* dotsRow = L::Pinned(o, "Dots", {0.5f, 0.5f}, {120, 30}, {0, -110});
    auto& dots = dotsRow->AddComponent<PreloaderDots>();
    for (int i = 0; i < 3; ++i) {
        // The dots stand at x -36, 0 and 36 and are stored from left to right, so their order in
        // the list matches the order on screen.
        auto& d = L::Shape(dotsRow, "Dot" + std::to_string(i), ImageShape::Circle, Color::Hex(0x1d3557),
                           {0.5f, 0.5f}, {18, 18}, {-36.f + 36.f * float(i), 0});
        dots.dots.push_back(&d);
    }
    pre.dotsAnim = &dots;
    // Left empty here and handed to the preloader through `version`.
    auto& v = L::Label(o, "Version", "", 16, {1.f, 0.f}, {200, 30}, {-16, 14}, TextAnchor::MiddleRight, false,
                       Color::Hex(0x5c6473));
    v.shadowOffset = {0, 0};
    pre.version = &v;
    return o;
}

}  // namespace screens
