// Clips the drawing of its object's children to its rectangle, and ignores pointers outside it
// (scrolling pages, gauges that fill).
#pragma once

#include "engine/core/Component.h"

namespace engine {

class RectMask : public ComponentOf<RectMask> {
public:
    ENGINE_COMPONENT(RectMask)
};

}  // namespace engine
