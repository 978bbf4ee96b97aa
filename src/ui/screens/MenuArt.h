// Pieces of menu art shared by the garage, level and mode screens: the padlock of locked
// things, display gauges (statistic bars) and a car's picture drawn from its race template.
#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/Texture.h"

namespace engine {
class GameObject;
class Slider;
}  // namespace engine

namespace screens {

// A padlock (shackle and body) filling a rectangle pinned at `position` from `anchor`.
engine::GameObject* Padlock(engine::GameObject* parent, const std::string& name, engine::Vec2 anchor,
                            engine::Vec2 size, engine::Vec2 position);
// A 0..100 bar that only shows a value: not a control, pointers pass through it.
engine::Slider& StatBar(engine::GameObject* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 size,
                        engine::Vec2 position, engine::Color fill);
// Car `model` as it looks in a race (body and both wheels, from its template), drawn into a
// picture `width` pixels wide; empty when the template cannot be made.
engine::Texture CarPicture(int model, int width);

}  // namespace screens
