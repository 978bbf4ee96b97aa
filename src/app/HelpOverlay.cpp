/*
 * Draws the current bindings as a table over the whole view and handles the presses that open and
 * close it. BeginFrame reads the input and calls Show, which sets visible_; the renderer's overlay
 * callback runs Draw, which checks the same flag and builds its text through Rows. While the list
 * is up, BeginFrame consumes the frame's presses, so it keeps them only from code that reads input
 * after it.
 */
#include "app/HelpOverlay.h"

#include <algorithm>

#include "engine/core/EventLog.h"
#include "engine/platform/Input.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderModule.h"
#include "state/GameBindings.h"
#include "game/GameController.h"
#include "state/GameEvents.h"
#include "state/ScreenNames.h"

namespace app {

// The render module may be null: the list then has no picture, but its state and events still
// work. The callback holds this, so the object must stay at its address until the destructor
// unregisters it.
HelpOverlay::HelpOverlay(engine::Input& input, engine::RenderModule* render) : input_(input), render_(render) {
    // Above the screens, below the system's notices.
    if (render_) overlayId_ = render_->AddOverlay(900000, [this](engine::Graphics& g) { Draw(g); });
}

HelpOverlay::~HelpOverlay() {
    if (render_) render_->RemoveOverlay(overlayId_);
}

void HelpOverlay::Show(bool show) {
    // A repeated call with the same value stops here, so the pause and the event below happen on
    // real changes alone.
    if (show == visible_) return;
    visible_ = show;
    if (show) {
        // A race does not run on behind the list.
        GameController* gc = GameController::instance.get();
        // Pause is sent just for a running, unpaused, unfinished race. Closing the list does not
        // resume it.
        if (gc && gc->gameRunning && !gc->pauseOn && !gc->isGameEnded()) gc->OnClickBtnName(std::string(command::Pause));
    }
    engine::EventLog::Emit(events::Help, {{"shown", show}});
}

void HelpOverlay::BeginFrame() {
    if (!visible_ && input_.NothingDown()) return;  // no press to open it by
    if (input_.GetActionDown(action::Help)) {
        Show(!visible_);
        // Consumed on closing too, so the press that shuts the list does not also act on the
        // screen below.
        input_.ConsumeAllDown();
        return;
    }
    if (!visible_) return;
    if (input_.BackKeyDown() || input_.GetActionDown(action::MenuBack) || input_.GetActionDown(action::MenuSelect))
        Show(false);
    // Nothing under the list reacts to the keys while it is up.
    input_.ConsumeAllDown();
}

std::vector<HelpOverlay::Row> HelpOverlay::Rows() const {
    std::vector<Row> rows;
    const std::string model = input_.padModel();
    const engine::Bindings& b = input_.bindings();
    for (auto& a : b.actions()) rows.push_back({a.label, b.KeysText(a.name), b.PadText(a.name, model)});
    // This row is written by hand because it does not come from the bindings' action list.
    rows.push_back({"Fullscreen", "F11, Alt+Enter", "-"});
    return rows;
}

void HelpOverlay::Draw(engine::Graphics& g) {
    if (!visible_) return;
    using engine::Color;
    const engine::Vec2 size = g.size();
    // Sizes are written for a view 720 high and scaled: at 1080, k is 1.5 and a 30-unit row is 45
    // high.
    const float k = size.y / 720.f;
    g.FillRect({0, 0, size.x, size.y}, Color(0, 0, 0, 0.6f));
    const auto rows = Rows();
    const float rowH = 30 * k;
    // The extra 150 units are 70 above the heading row, 30 for that row and 50 below the table,
    // where the hint starts 44 from the bottom edge.
    const float w = std::min(size.x - 40 * k, 900 * k), h = rowH * float(rows.size()) + 150 * k;
    const engine::Rect box{(size.x - w) / 2, (size.y - h) / 2, w, h};
    g.FillRoundedRect(box, 18 * k, Color::Hex(0x141d33));
    g.StrokeRoundedRect(box, 18 * k, 2 * k, Color::Hex(0xf7b733));

    engine::FontStyle title;
    title.size = 30 * k;
    title.bold = true;
    title.color = Color::Hex(0xffc93c);
    title.hAlign = engine::HAlign::Center;
    g.DrawText("CONTROLS", {box.x, box.y + 18 * k, box.w, 40 * k}, title);

    engine::FontStyle head;
    head.size = 17 * k;
    head.bold = true;
    head.color = Color::Hex(0xc9d6ea);
    engine::FontStyle cell = head;
    cell.bold = false;
    cell.color = Color::White();
    const float c0 = box.x + 30 * k, c1 = box.x + w * 0.36f, c2 = box.x + w * 0.66f;
    float y = box.y + 70 * k;
    const std::string model = input_.padModel();
    g.DrawText("ACTION", {c0, y, c1 - c0, rowH}, head);
    g.DrawText("KEYBOARD", {c1, y, c2 - c1, rowH}, head);
    g.DrawText(model.empty() ? "GAME PAD" : "GAME PAD (" + model + ")", {c2, y, box.xMax() - c2 - 20 * k, rowH}, head);
    y += rowH;
    for (auto& r : rows) {
        g.DrawText(r.action, {c0, y, c1 - c0, rowH}, cell);
        g.DrawText(r.keys, {c1, y, c2 - c1 - 10 * k, rowH}, cell);
        g.DrawText(r.pad, {c2, y, box.xMax() - c2 - 20 * k, rowH}, cell);
        y += rowH;
    }
    engine::FontStyle hint = cell;
    hint.size = 15 * k;
    hint.color = Color::Hex(0xc9d6ea);
    hint.hAlign = engine::HAlign::Center;
    g.DrawText("F1 or the pad's Back closes this list. Change the bindings on the Controls screen.",
               {box.x, box.yMax() - 44 * k, box.w, 24 * k}, hint);
}

}  // namespace app
