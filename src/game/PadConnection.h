// Game pads coming and going: a pad connected or disconnected while a race is driven pauses
// the race, and a short notice says what happened (on any screen).
#pragma once

#include <string>

#include "engine/core/EngineModule.h"

namespace engine {
class Input;
}

namespace game {

class PadConnection final : public engine::EngineModule {
public:
    explicit PadConnection(engine::Input& input);
    ~PadConnection() override;

private:
    void Changed(bool connected, const std::string& model);

    engine::Input& input_;
    int subscription_ = 0;
};

}  // namespace game
