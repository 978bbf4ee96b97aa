// The three sound switches (all sound, music, effects) as a column of round picture buttons,
// shared by the title and pause screens.
#pragma once

#include "engine/core/Vector.h"

namespace engine {
class GameObject;
}

namespace screens {

// The column's top button sits at `position` from `anchor`; the others follow below it.
engine::GameObject* BuildSoundSwitches(engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 position,
                                       float diameter = 52);

}  // namespace screens
