// Rumble on the game pad for what the player's car feels: a landing after a jump (harder the
// longer the car flew), the body hitting the ground (a crash) and falling into a pit. Pads
// without motors are left alone.
#pragma once

#include "engine/core/EngineModule.h"
#include "engine/core/Object.h"

namespace engine {
class Input;
}
class CarController;

class PadRumble final : public engine::EngineModule {
public:
    explicit PadRumble(engine::Input& input);
    void EndFrame() override;

    // Seconds in the air before a landing is felt.
    static constexpr double kMinAirSeconds = 0.35;

private:
    void Rumble(const char* why, float low, float high, int ms);

    engine::Input& input_;
    engine::Ref<CarController> car_;
    bool wasInAir_ = false;
    bool bodyDown_ = false;
    bool dead_ = false;
    double airSince_ = 0;
};
