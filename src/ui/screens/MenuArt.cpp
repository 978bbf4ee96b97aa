/*
 * Builds small pieces of menu art out of engine shapes. Padlock and StatBar create child objects
 * under a given parent and return them for the caller to keep or fill. CarPicture creates nothing
 * on the screen: it loads a car's template, gathers its shapes through Collect into one coordinate
 * space and renders them to a texture.
 */
#include "ui/screens/MenuArt.h"

#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Picture.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "ui/screens/ScreenLayout.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::ImageShape;
using engine::Shape;
using engine::Vec2;
using L = ScreenLayout;

namespace screens {

GameObject* Padlock(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 position) {
    GameObject* lock = L::Pinned(parent, name, anchor, size, position);
    // The fill is fully transparent, so only the outline shows and the circle reads as a ring. The
    // body is added after it and covers its lower part.
    auto& shackle = L::Shape(lock, "Shackle", ImageShape::Circle, Color(0, 0, 0, 0), {0.5f, 0.72f},
                             {size.x * 0.62f, size.y * 0.56f});
    // Sizes derive from `size`, so the lock keeps its proportions: a width of 46 gives a shackle
    // 5.52 thick.
    shackle.outlineWidth = size.x * 0.12f;
    shackle.outlineColor = Color::Hex(0xd7dde8);
    auto& body = L::Shape(lock, "Body", ImageShape::RoundedRectangle, Color::Hex(0xffc93c), {0.5f, 0.3f},
                          {size.x, size.y * 0.58f});
    body.cornerRadius = size.x * 0.14f;
    body.gradient = true;
    body.gradientBottom = Color::Hex(0xe08a00);
    body.outlineWidth = 2;
    body.outlineColor = Color::Hex(0x6b3d00);
    L::Shape(lock, "Keyhole", ImageShape::Circle, Color::Hex(0x3b2300), {0.5f, 0.33f}, {size.x * 0.2f, size.x * 0.2f});
    return lock;
}

engine::Slider& StatBar(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 position,
                        Color fill) {
    GameObject* o = L::Pinned(parent, name, anchor, size, position);
    auto& back = o->AddComponent<Image>();
    back.shape = ImageShape::RoundedRectangle;
    back.cornerRadius = size.y * 0.5f;
    back.color = Color::Hex(0x0c1222);
    back.outlineWidth = 1.5f;
    back.outlineColor = Color(1, 1, 1, 0.25f);
    back.raycastTarget = false;
    GameObject* f = o->CreateChild("Fill");
    // The fill is inset by 2 on each side and its corner radius is 2 smaller, so both outlines
    // stay parallel. A bar 14 high has radius 7 outside and 5 inside.
    L::Rect(f).Stretch({2, 2}, {2, 2});
    auto& img = f->AddComponent<Image>();
    img.shape = ImageShape::RoundedRectangle;
    img.cornerRadius = size.y * 0.5f - 2;
    img.color = fill;
    img.gradient = true;
    img.gradientBottom = fill * Color(0.7f, 0.7f, 0.7f, 1);
    img.raycastTarget = false;
    auto& slider = o->AddComponent<engine::Slider>();
    // Without interaction or navigation the slider takes neither drags nor keyboard focus. Code
    // still moves it through SetValue.
    slider.interactable = false;
    slider.navigation = engine::Navigation::None();
    slider.fillRect = &L::Rect(f);
    // The range is set before the value, so the value is applied to a 0 to 100 scale.
    slider.SetMaxValue(100);
    slider.SetValue(0);
    return slider;
}

namespace {

// Walks the tree depth first, summing local positions only; rotation and scale do not enter. A
// point (0.2, 0) in a child at (1, 0) under a parent at (0, 0.5) ends at (1.2, 0.5). Shapes are
// copied, so the template keeps its own.
void Collect(const GameObject& o, Vec2 offset, std::vector<Shape>& out) {
    const Vec2 at = offset + Vec2(o.transform.localPosition().x, o.transform.localPosition().y);
    if (auto* r = o.GetComponent<engine::ShapeRenderer>())
        for (Shape s : r->shapes) {
            for (Vec2& p : s.points) p = p + at;
            s.center = s.center + at;
            out.push_back(std::move(s));
        }
    for (size_t i = 0; i < o.childCount(); ++i) Collect(*o.GetChild(i), at, out);
}

}  // namespace

engine::Texture CarPicture(int model, int width) {
    auto* app = engine::Application::Current();
    if (!app) return {};
    GameObject* tmpl = app->assets().Load("Car" + std::to_string(model));
    if (!tmpl) return {};
    // The body first, then the wheels over it, as the race draws them.
    std::vector<Shape> body, wheels;
    for (size_t i = 0; i < tmpl->childCount(); ++i) {
        const GameObject& c = *tmpl->GetChild(i);
        if (c.name == "Body") Collect(c, {0, 0}, body);
        else if (c.name == "WheelBack" || c.name == "WheelFront") Collect(c, {0, 0}, wheels);
    }
    body.insert(body.end(), wheels.begin(), wheels.end());
    // Must come before front(), which is undefined on an empty vector.
    if (body.empty()) return {};
    // Starts from the first shape, not from an empty box at the origin, so the area fits the car
    // wherever it lies.
    engine::Bounds area = body.front().LocalBounds();
    for (const Shape& s : body) {
        const engine::Bounds b = s.LocalBounds();
        area.Encapsulate(b.min());
        area.Encapsulate(b.max());
    }
    // The margin is added before the scale is worked out, so the width includes it: an area 5.4
    // units wide at 540 pixels gives 100 pixels per unit.
    area.extents = area.extents + Vec2(0.1f, 0.1f);
    const float ppu = float(width) / area.size().x;
    return engine::Picture::FromShapes(body, area, ppu);
}

}  // namespace screens
