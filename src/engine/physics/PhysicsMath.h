// Conversions between the engine's vectors and degrees and Box2D's vectors and radians, and the
// small checks the physics layer makes on values before Box2D sees them.
#pragma once

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/Vector.h"

namespace engine {

constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

inline bool IsFinite(float v) { return std::isfinite(v); }
inline bool IsFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace engine
