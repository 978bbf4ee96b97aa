// How keyboard and game-pad directions move the selection away from a selectable: not at all,
// to the nearest neighbour along one or both axes, or to neighbours named explicitly.
#pragma once

#include "engine/core/Object.h"

namespace engine {

class Selectable;

enum class MoveDirection { Left, Up, Right, Down };

enum class NavigationMode {
    None,        // directions never leave this control, and others never move onto it
    Horizontal,  // left and right go to the nearest selectable that way
    Vertical,    // up and down go to the nearest selectable that way
    Automatic,   // all four directions go to the nearest selectable
    Explicit,    // the four selectOn fields name the targets
};

struct Navigation {
    NavigationMode mode = NavigationMode::Automatic;
    Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;

    static Navigation None() { return Navigation{NavigationMode::None, {}, {}, {}, {}}; }
};

}  // namespace engine
