/*
 * Works out heights by interpolation, along the ground's points and along a bridge's sagging deck.
 */
#include "content/LevelData.h"

#include <algorithm>

namespace content {

float LevelData::GroundY(float x) const {
    if (terrain.empty()) return 0;
    if (x <= terrain.front().x) return terrain.front().y;
    if (x >= terrain.back().x) return terrain.back().y;
    // Needs points sorted by x. The first point strictly beyond x has a left neighbour thanks to
    // the clamps above, and the division is never by zero.
    auto it = std::upper_bound(terrain.begin(), terrain.end(), x, [](float v, const engine::Vec2& p) { return v < p.x; });
    const engine::Vec2& b = *it;
    const engine::Vec2& a = *(it - 1);
    float t = (x - a.x) / (b.x - a.x);
    return a.y + (b.y - a.y) * t;
}

float BridgeData::DeckY(float u, float endRise) const {
    float f = length > 0 ? std::clamp(u / length, 0.f, 1.f) : 0.f;
    // The sag term is zero at both ends and equals sag at f = 0.5.
    return endRise * f - 4 * sag * f * (1 - f);
}

}  // namespace content
