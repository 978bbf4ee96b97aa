// Smooth motion in the window: the game's logic runs at its requested frame rate (30 per
// second) so that its per-frame rules keep their tuning, while the window draws at the
// display's rate. Between two logic frames, moving bodies and the camera are drawn at poses
// blended from the last two logic frames, then put back exactly, so the game never sees it.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace engine {
class Application;
class GameObject;
}  // namespace engine

namespace app {

class FrameInterpolator {
public:
    explicit FrameInterpolator(engine::Application& app) : app_(app) {}

    // After each logic frame: the poses it left become the newest pair of samples.
    void Capture();
    // Draws one frame blended between the last two logic frames (0: the older, 1: the newer).
    void Render(float alpha);

private:
    struct Sample {
        engine::Ref<engine::GameObject> object;
        engine::Vec3 previous, current;   // world position
        float previousRot = 0, currentRot = 0;  // world rotation, degrees
        bool fresh = true;                 // first seen in the last frame: nothing to blend from
    };
    void Collect(std::vector<engine::GameObject*>& out);

    engine::Application& app_;
    std::vector<Sample> samples_;
};

}  // namespace app
