/*
 * Builds the table of actions with a key cell and a pad cell each, and rebinds an action when its
 * cell is chosen. A cell's command starts a capture on the engine's input; the next fitting press
 * is bound, logged, saved and shown. The capturing and capturingPad fields say which cell is
 * waiting, and Refresh derives the captions from them and the bindings, so it must follow a change
 * to either.
 */
#include "ui/ControlsScreen.h"

#include "engine/core/EventLog.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Text.h"
#include "state/GameEvents.h"
#include "state/ScreenNames.h"
#include "ui/MenuFocus.h"
#include "ui/screens/ScreenLayout.h"

using engine::GameObject;
using engine::TextAnchor;
using L = ScreenLayout;
using Style = ScreenLayout::ButtonStyle;

namespace {

// A missing screen, button, label or text is passed over, so Refresh also works when a row was not
// built.
void SetLabel(GameObject* screen, const std::string& button, const std::string& text) {
    GameObject* b = screen ? screen->FindDeep(button) : nullptr;
    GameObject* label = b ? b->Find("Label") : nullptr;
    if (auto* t = label ? label->GetComponent<engine::Text>() : nullptr) t->text = text;
}

}  // namespace

GameObject* ControlsScreen::Build(GameObject* canvas) {
    GameObject* s = L::Screen(canvas, screen::Controls);
    const std::size_t content = L::Scenery(s);
    L::Header(s, "CONTROLS");
    L::BackButton(s);
    // 780 wide: it fits the 800 units of a 4:3 window.
    L::Panel(s, "Panel", {0.5f, 0.5f}, {780, 505}, {0, -42});
    GameObject* panel = s->Find("Panel");
    L::Label(panel, "Hint", "Select a cell, then press the key or the pad input for it. Escape cancels.", 15,
             {0.5f, 1.f}, {740, 24}, {0, -18}, TextAnchor::MiddleCenter, false, L::Palette::textSoft);
    // Three columns (left edges): the action, its keys, its pad inputs.
    constexpr float xAction = 24, xKey = 258, xPad = 516, cellW = 250, rowH = 29;
    // Offsets run down from the panel's top. The heads sit at -46 and the first row at -75; the
    // fourteen actions of DeclareBindings put the last at -75 - 13 x 29 = -452 in a panel 505
    // high, so more actions need a taller panel or lower rows.
    float y = -46;
    L::Label(panel, "ActionHead", "ACTION", 15, {0.f, 1.f}, {230, 24}, {xAction, y}, TextAnchor::MiddleLeft).color =
        L::Palette::gold;
    L::Label(panel, "KeyHead", "KEYBOARD", 15, {0.f, 1.f}, {cellW, 24}, {xKey, y}).color = L::Palette::gold;
    L::Label(panel, "PadHead", "GAME PAD", 15, {0.f, 1.f}, {cellW, 24}, {xPad, y}).color = L::Palette::gold;
    y -= rowH;
    GameObject* first = nullptr;
    if (engine::Input* input = engine::Input::Current())
        for (auto& a : input->bindings().actions()) {
            L::Label(panel, "Action:" + a.name, a.label, 16, {0.f, 1.f}, {230, rowH}, {xAction, y}, TextAnchor::MiddleLeft,
                     false);
            // The object's name is also the command it sends: OnCommand cuts the prefix off to get
            // the action, and Refresh finds the cell by the same name. The dash stays until the
            // first Refresh.
            GameObject* key = L::Button(panel, kBindKey + a.name, "-", {0.f, 1.f}, {cellW, rowH - 4}, {xKey, y}, Style::Dark, 15);
            if (!first) first = key;
            L::Button(panel, kBindPad + a.name, "-", {0.f, 1.f}, {cellW, rowH - 4}, {xPad, y}, Style::Dark, 15);
            y -= rowH;
        }
    // Clear of the header ribbon at 4:3 too.
    L::Button(s, kReset, "DEFAULTS", {1.f, 1.f}, {150, 46}, {-20, -26}, Style::Danger, 18);
    MenuFocus::Attach(s, first, command::ToTitle);  // arrows start on the first cell; back goes home
    s->AddComponent<ControlsScreen>();
    L::FitAboveBanner(s, content);
    return s;
}

void ControlsScreen::OnShow() {
    StopCapture();
    Refresh();
}

// Without this a capture would outlive the screen's display, and a press meant for another screen
// could be bound.
void ControlsScreen::OnHide() { StopCapture(); }

bool ControlsScreen::OnCommand(const std::string& command) {
    if (command == kReset) {
        // The capture ends first, so that no cell still waits for a press when the defaults are
        // back.
        StopCapture();
        if (auto* input = engine::Input::Current()) input->bindings().ResetToDefaults();
        engine::EventLog::Emit(events::Bindings, {{"reset", true}});
        Save();
        Refresh();
        return true;
    }
    for (bool pad : {false, true}) {
        const std::string prefix = pad ? kBindPad : kBindKey;
        if (command.rfind(prefix, 0) == 0) {
            // What follows the prefix is the action's name. The command counts as handled even if
            // StartCapture finds no such action and does nothing.
            StartCapture(command.substr(prefix.size()), pad);
            return true;
        }
    }
    return false;
}

void ControlsScreen::StartCapture(const std::string& action, bool pad) {
    engine::Input* input = engine::Input::Current();
    if (!input || !input->bindings().Find(action)) return;
    // Drops a capture still waiting for another cell. It must come before the two assignments,
    // because it clears the capturing field.
    StopCapture();
    capturing = action;
    capturingPad = pad;
    Refresh();
    // The callback runs on a later press, when the screen may be gone, so it holds a reference it
    // can test instead of a bare pointer.
    engine::Ref<ControlsScreen> self(this);
    input->CapturePress([self, action, pad](const std::string& key, std::optional<engine::PadInput> padInput) {
        ControlsScreen* screen = self.get();
        engine::Input* in = engine::Input::Current();
        if (!screen || !in) return true;
        // Escape cancels in either mode, and so does a pad press while a key is awaited (a player
        // on the pad alone is never stuck).
        if (key == "Escape" || (!pad && key.empty() && padInput)) {
            screen->StopCapture();
            screen->Refresh();
            return true;
        }
        // Only a press of the awaited kind is tried. While a pad input is awaited, pressing W
        // takes neither branch, so bound stays false and the wait goes on; a press the bindings
        // table turns down ends the same way.
        bool bound = false;
        if (!pad && !key.empty()) bound = in->bindings().BindKey(action, key);
        else if (pad && padInput) bound = in->bindings().BindPad(action, in->padModel(), *padInput);
        if (!bound) return false;  // not for this cell: keep waiting
        engine::EventLog::Emit(events::Bindings, {{"action", action},
                                            {pad ? "pad" : "key", pad ? padInput->Name() : key},
                                            {"model", pad ? in->padModel() : std::string()}});
        // Cleared directly, not through StopCapture: returning true already ends the capture. It
        // has to happen before Refresh, or the cell would keep its prompt.
        screen->capturing.clear();
        screen->Save();
        screen->Refresh();
        return true;
    });
}

void ControlsScreen::StopCapture() {
    // An empty name means this screen has no capture running, so one started elsewhere is not
    // cancelled.
    if (!capturing.empty())
        if (auto* input = engine::Input::Current()) input->CancelCapture();
    capturing.clear();
}

void ControlsScreen::Save() {
    auto* input = engine::Input::Current();
    auto* settings = engine::Settings::Current();
    // Without a settings store the new bindings still apply, but only in memory.
    if (input && settings) settings->Save(input->bindings());
}

void ControlsScreen::Refresh() {
    engine::Input* input = engine::Input::Current();
    if (!input) return;
    GameObject* s = &gameObject();
    // Pad bindings are looked up by pad model, so the pad column and its head show those of the
    // model in use now.
    const std::string model = input->padModel();
    if (GameObject* head = s->FindDeep("PadHead"))
        if (auto* t = head->GetComponent<engine::Text>()) t->text = model.empty() ? "GAME PAD" : "PAD: " + model;
    const engine::Bindings& b = input->bindings();
    for (auto& a : b.actions()) {
        // One action name and one flag describe the wait, so at most one cell shows a prompt.
        const bool waitKey = capturing == a.name && !capturingPad, waitPad = capturing == a.name && capturingPad;
        SetLabel(s, kBindKey + a.name, waitKey ? "press a key..." : b.KeysText(a.name));
        SetLabel(s, kBindPad + a.name, waitPad ? "press on the pad..." : b.PadText(a.name, model));
    }
}

template <class V>
void ControlsScreen::Describe(V& v) {
    // The flag has a meaning only while the action name is not empty; StopCapture leaves it as it
    // was.
    v.State("capturing", capturing)
     .State("capturingPad", capturingPad);
}
ENGINE_FIELDS_OF(ControlsScreen)
