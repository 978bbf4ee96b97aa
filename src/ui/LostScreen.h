// The result screen after a lost run. Every frame it writes the run's summary into infoTxt: the
// money of a race (coins, bonus, stunts) and its time, or the time or score against the best.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "ui/screens/ScreenBehaviour.h"

class LostScreen : public engine::ComponentOf<LostScreen, ScreenBehaviour> {
public:
    ENGINE_COMPONENT(LostScreen)

    LostScreen() = default;
    LostScreen(const LostScreen& o) : ComponentOf(o) {}

    engine::Ref<engine::Text> infoTxt;
    engine::Ref<engine::Text> moneyTxt;  // the player's money ("Money $1200"), when laid out
    std::int64_t timeSpan = 0;  // milliseconds of the time last formatted

    // The summary is right from the first frame the screen is seen.
    void OnShow() override { Update(); }
    void Update() override;
    ENGINE_FIELDS
};
