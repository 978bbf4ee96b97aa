/*
 * Turns the events of the touch buttons into car input, a tint and a list of held buttons. Each
 * handler works through Press or Release, which relay to the race display, colour the button and
 * keep pressed_ in step. For the two pairs a flag decides whether an enter counts: down sets it,
 * up clears it.
 */
#include "ui/MobileControls.h"

#include <algorithm>

#include "engine/core/FieldDescription.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "state/GameState.h"
#include "state/RaceDisplay.h"

namespace {

// A press or release goes to the race display, which hands it to the player car's input.
void Relay(engine::Button* b, bool down) {
    if (!b) return;
    GameState* gc = GameState::Current();
    RaceDisplay* display = gc ? gc->raceDisplay() : nullptr;
    if (!display) return;
    if (down) display->OnButtonDown(b);
    else display->OnButtonUp(b);
}

}  // namespace

void MobileControls::Tint(engine::Button* button, engine::Color c) const {
    if (!button) return;
    if (engine::Graphic* g = button->target()) g->color = c;
}

void MobileControls::Press(engine::Button* button) {
    Relay(button, true);
    Tint(button, selected);
    // Down and enter can both press the same button, so it is listed only once; the relay and the
    // tint above run each time.
    if (button && std::find(pressed_.begin(), pressed_.end(), button) == pressed_.end()) pressed_.emplace_back(button);
}

void MobileControls::Release(engine::Button* button) {
    Relay(button, false);
    Tint(button, normal);
    // References that have gone empty are swept out along with the released button.
    std::erase_if(pressed_, [button](const engine::Ref<engine::Button>& b) { return !b || b == button; });
}

void MobileControls::OnDisable() {
    // Release erases from pressed_, so the loop walks a copy; looping over the member itself would
    // invalidate its iterators.
    auto held = pressed_;
    for (auto& b : held)
        if (b) Release(b.get());
    pressed_.clear();
}

void MobileControls::OnPointerDownAccBrk(engine::Button* button) {
    clickAccBrk = true;
    Press(button);
}

void MobileControls::OnPointerUpAccBrk(engine::Button* button) {
    clickAccBrk = false;
    Release(button);
}

void MobileControls::OnPointerEnterAccBrk(engine::Button* button) {
    // Only a finger that went down on the pair presses by sliding in.
    if (clickAccBrk) Press(button);
}

// The flag stays set when the finger leaves: sliding from one button to the other releases the
// first here, and the enter on the second then presses it.
void MobileControls::OnPointerExitAccBrk(engine::Button* button) { Release(button); }

void MobileControls::OnPointerDownLeftRight(engine::Button* button) {
    clickLeftRight = true;
    Press(button);
}

void MobileControls::OnPointerUpLeftRight(engine::Button* button) {
    clickLeftRight = false;
    Release(button);
}

void MobileControls::OnPointerEnterLeftRight(engine::Button* button) {
    if (clickLeftRight) Press(button);
}

void MobileControls::OnPointerExitLeftRight(engine::Button* button) { Release(button); }

void MobileControls::OnPointerDownNitro(engine::Button* button) { Press(button); }

void MobileControls::OnPointerUpNitro(engine::Button* button) { Release(button); }

template <class V>
void MobileControls::Describe(V& v) {
    v.Setting("normal", normal)
     .Setting("selected", selected)
     .State("clickAccBrk", clickAccBrk)
     .State("clickLeftRight", clickLeftRight)
     .State("pressed", pressed_);
}
ENGINE_FIELDS_OF(MobileControls)
