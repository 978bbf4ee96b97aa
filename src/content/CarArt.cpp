#include "content/CarArt.h"

#include <cmath>

#include "engine/render/ParticleSystem.h"

namespace content {

using engine::Color;
using engine::Shape;
using engine::Vec2;

std::vector<Shape> CarArt::Wheel(const CarData& car) {
    const float r = car.wheels.radius;
    const auto& a = car.art;
    std::vector<Shape> s;
    s.push_back(Shape::Circle({0, 0}, r, a.tyre).WithOutline(Color::Lerp(a.tyre, Color::White(), 0.15f), r * 0.05f));
    // Tread blocks round the tyre.
    for (int i = 0; i < 16; ++i) {
        Vec2 d = Vec2{1, 0}.Rotated(i * 22.5f);
        Vec2 n{-d.y, d.x};
        Vec2 c = d * (r * 0.93f);
        s.push_back(Shape::Polygon({c - n * (r * 0.06f) - d * (r * 0.05f), c + n * (r * 0.06f) - d * (r * 0.05f),
                                    c + n * (r * 0.06f) + d * (r * 0.05f), c - n * (r * 0.06f) + d * (r * 0.05f)},
                                   Color::Lerp(a.tyre, Color::Black(), 0.5f)));
    }
    const float rimR = r * 0.62f;
    s.push_back(Shape::Circle({0, 0}, rimR, a.rim).WithOutline(Color::Lerp(a.rim, Color::Black(), 0.35f), r * 0.04f));
    for (int i = 0; i < a.spokes; ++i) {
        Vec2 d = Vec2{0, 1}.Rotated(360.f * i / a.spokes);
        s.push_back(Shape::Polyline({d * (r * 0.12f), d * (rimR * 0.95f)}, r * 0.07f, Color::Lerp(a.rim, Color::Black(), 0.45f)));
    }
    s.push_back(Shape::Circle({0, 0}, r * 0.16f, a.hub));
    // A valve mark on the rim's edge, so that even a spokeless rim shows it turning.
    s.push_back(Shape::Circle({0, rimR * 0.82f}, r * 0.05f, Color::Hex(0x222222)));
    return s;
}

void CarArt::SetUpFlame(engine::ParticleSystem& f, bool inner) {
    f.playOnAwake = false;
    f.looping = true;
    // About two and a half metres of solid flame, most of it clear of the rear wheel: some sixty
    // pixels behind the car at the widest view.
    f.emissionRate = inner ? 100 : 80;
    f.maxParticles = 160;
    f.startLifetime = inner ? engine::FloatRange{0.15f, 0.25f} : engine::FloatRange{0.25f, 0.4f};
    f.startSpeed = inner ? engine::FloatRange{8, 10} : engine::FloatRange{7, 9};
    f.startSize = inner ? engine::FloatRange{0.3f, 0.4f} : engine::FloatRange{0.5f, 0.7f};
    f.endSizeScale = 0.3f;
    f.startColor = inner ? Color::Hex(0xfff3a0) : Color::Hex(0xff7a1a);
    f.endColor = inner ? Color::Hex(0xff9a2a, 0.3f) : Color::Hex(0xc0200a, 0.2f);
    f.shape = engine::ParticleShape::Cone;
    f.direction = {-1, 0};
    f.angle = inner ? 6 : 12;
    f.simulationSpace = engine::SimulationSpace::Local;
    f.seed = inner ? 7 : 11;
}

}  // namespace content
