// The publisher's promotions on a menu screen: the big sliding panel at the left edge and the
// strip of small promotions in the top-left corner, both hidden until the feed has pictures.
#pragma once

namespace engine {
class GameObject;
}

namespace screens {

void BuildPromotions(engine::GameObject* screen);

}  // namespace screens
