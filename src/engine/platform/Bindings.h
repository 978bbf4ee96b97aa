// The table of what each action of the game is bound to: keys, and game-pad inputs kept per
// pad model (a pad without its own entry uses the default pad bindings). The game declares its
// actions with their defaults; the settings file and the Controls screen change them; the
// input module reads them, so no key is written into the code that acts on it.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/PadInput.h"

namespace engine {

class Bindings {
public:
    struct Action {
        std::string name;    // as in the settings file ("throttle")
        std::string label;   // as shown to the player ("Throttle")
        std::string group;   // actions of one group cannot share a key or pad input (see kEverywhere)
        std::vector<std::string> defaultKeys;
        std::vector<PadInput> defaultPad;
        std::vector<std::string> keys;
    };

    // The group of actions that work on every screen: their keys clash with every other action.
    static constexpr const char* kEverywhere = "everywhere";

    // Declares an action (in display order) with its default keys (SDL key names) and pad
    // inputs; declaring a name again replaces it.
    void Declare(std::string name, std::string label, std::string group, std::vector<std::string> keys,
                 std::vector<PadInput> pad);
    const std::vector<Action>& actions() const { return actions_; }
    const Action* Find(std::string_view name) const;

    // Current bindings. model: the connected pad's model name ("" for the default bindings).
    const std::vector<std::string>& Keys(std::string_view action) const;
    const std::vector<PadInput>& Pad(std::string_view action, std::string_view model = {}) const;

    // What a player reads: the keys ("Up, W") and the pad inputs ("right trigger") of an
    // action, "-" for none.
    std::string KeysText(std::string_view action) const;
    std::string PadText(std::string_view action, std::string_view model = {}) const;

    // Binds one key to an action in place of its keys (the Controls screen's "press a key"); the
    // key is taken off the other actions it would clash with. False for an unknown action or key.
    bool BindKey(std::string_view action, std::string_view key);
    // The same for a pad input, for that pad model only.
    bool BindPad(std::string_view action, std::string_view model, PadInput input);
    void ResetToDefaults();

    // {"keys": {action: [key...]}, "pads": {"default": {action: [input...]}, model: {...}}}
    nlohmann::json ToJson() const;
    // Applies what a settings file says over the current bindings. Unknown actions, keys and pad
    // inputs are skipped, each with a line in warnings.
    void FromJson(const nlohmann::json& j, std::vector<std::string>& warnings);

    // SDL's spelling of a key name ("left shift" -> "Left Shift"); empty when SDL knows no such key.
    static std::string CanonicalKey(std::string_view name);

private:
    struct PadMap {
        std::string model;
        std::vector<std::pair<std::string, std::vector<PadInput>>> actions;
    };
    Action* FindMutable(std::string_view name);
    PadMap* FindPad(std::string_view model);
    const PadMap* FindPad(std::string_view model) const;
    bool Clash(const Action& a, const Action& b) const;

    std::vector<Action> actions_;
    std::vector<PadMap> pads_;  // pads_[0] is the default ("")
};

}  // namespace engine
