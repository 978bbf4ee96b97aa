// The publisher's promotions on a menu screen: the big sliding panel at the left edge and the
// strip of small promotions in the top-left corner, both hidden until the feed has pictures.
#pragma once

#include <cstddef>

namespace engine {
class GameObject;
}

namespace screens {

// The screen's content starts at child `firstContent` (after its scenery): its bottom row of
// buttons rises above the banner, the rest shrinks above it, the promotions stay at the edges.
void BuildPromotions(engine::GameObject* screen, std::size_t firstContent);

}  // namespace screens
