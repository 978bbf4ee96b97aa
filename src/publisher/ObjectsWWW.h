// One promotion list of the feed: the pictures and links of its promotions, which one is on
// show and when the next switch is due.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace Kesh {

struct ObjectsWWW {
    float delay = 0;   // seconds a promotion stays; for the big list 0 or less: no timed switching
    double time = 0;   // game-clock second of the next switch
    int current = 0;   // the promotion on show
    std::vector<engine::Texture> sprites;  // empty until that picture has arrived
    std::vector<std::string> texts;        // not filled by the feed
    std::vector<std::string> links;
};

}  // namespace Kesh
