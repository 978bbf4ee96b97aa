/*
 * Keeps two tables, the declared actions with their keys and a list of pad maps, and answers
 * lookups by searching them in order. Declare fills both, and the default pad map it creates at
 * index 0 is what a pad model's own map is copied from when BindPad or FromJson first needs one.
 * Binding takes the new input off clashing actions before giving it to the target, while loading
 * replaces the lists action by action. Actions have to be declared before bindings are loaded or
 * changed, because unknown names are refused.
 */
#include "engine/platform/Bindings.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace engine {

namespace {

// Sizes are compared first because std::equal reads as many characters of b as a has. The casts
// keep tolower defined for negative char values, which occur in non-ASCII key names.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Keys and Pad return references, so the case where nothing is found needs objects that outlive
// the call.
const std::vector<std::string> kNoKeys;
const std::vector<PadInput> kNoPad;

}  // namespace

std::string Bindings::CanonicalKey(std::string_view name) {
    if (name.empty() || name.size() > 64) return {};
    // SDL wants a null-terminated string, which a string_view does not promise.
    std::string n(name);
    SDL_Keycode k = SDL_GetKeyFromName(n.c_str());
    if (k == SDLK_UNKNOWN) return {};
    const char* canonical = SDL_GetKeyName(k);
    return canonical && *canonical ? canonical : std::string{};
}

void Bindings::Declare(std::string name, std::string label, std::string group, std::vector<std::string> keys,
                       std::vector<PadInput> pad) {
    // Index 0 must exist before the reference below is taken; its empty model name is what FindPad
    // looks up for the defaults.
    if (pads_.empty()) pads_.push_back({});
    // The default pad map always holds every action; a model's own map what the player set.
    auto& defaults = pads_[0].actions;
    auto it = std::find_if(defaults.begin(), defaults.end(), [&](auto& e) { return e.first == name; });
    // The inputs are copied here and moved into the Action further down, so both hold them.
    // ResetToDefaults rebuilds this map from the Action's copy.
    if (it != defaults.end()) it->second = pad;
    else defaults.emplace_back(name, pad);
    Action a{std::move(name), std::move(label), std::move(group), std::move(keys), std::move(pad), {}};
    a.keys = a.defaultKeys;
    // Replacing in place keeps the action's position in the display order; its current keys go
    // back to the newly declared defaults.
    if (Action* old = FindMutable(a.name)) *old = std::move(a);
    else actions_.push_back(std::move(a));
}

// The pointer leads into actions_, so a Declare that adds an action can invalidate it.
const Bindings::Action* Bindings::Find(std::string_view name) const {
    for (auto& a : actions_)
        if (a.name == name) return &a;
    return nullptr;
}

Bindings::Action* Bindings::FindMutable(std::string_view name) { return const_cast<Action*>(Find(name)); }

const Bindings::PadMap* Bindings::FindPad(std::string_view model) const {
    for (auto& p : pads_)
        if (p.model == model) return &p;
    return nullptr;
}

// as_const selects the const overload; without it this function would call itself without end.
Bindings::PadMap* Bindings::FindPad(std::string_view model) { return const_cast<PadMap*>(std::as_const(*this).FindPad(model)); }

const std::vector<std::string>& Bindings::Keys(std::string_view action) const {
    const Action* a = Find(action);
    return a ? a->keys : kNoKeys;
}

// The fallback to the default map works per action, not per pad: a model map that lacks this
// action still gets the default inputs for it.
const std::vector<PadInput>& Bindings::Pad(std::string_view action, std::string_view model) const {
    for (const PadMap* map : {FindPad(model), FindPad("")}) {
        if (!map) continue;
        // An entry with an empty list counts as found, so an action whose input was taken away on
        // this model stays unbound instead of falling back to the default.
        for (auto& [name, inputs] : map->actions)
            if (name == action) return inputs;
    }
    return kNoPad;
}

namespace {
std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (auto& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out.empty() ? "-" : out;
}
}  // namespace

std::string Bindings::KeysText(std::string_view action) const { return Joined(Keys(action)); }

std::string Bindings::PadText(std::string_view action, std::string_view model) const {
    std::vector<std::string> labels;
    for (auto& in : Pad(action, model)) labels.push_back(in.Label());
    return Joined(labels);
}

// An action never clashes with itself, so the binding loops leave the target's own list alone. Two
// actions in different groups may share an input unless one of them is in the everywhere group.
bool Bindings::Clash(const Action& a, const Action& b) const {
    if (&a == &b) return false;
    return a.group == b.group || a.group == kEverywhere || b.group == kEverywhere;
}

bool Bindings::BindKey(std::string_view action, std::string_view key) {
    Action* target = FindMutable(action);
    // This is a separate copy, so it stays valid while the key lists are edited below.
    std::string k = CanonicalKey(key);
    if (!target || k.empty()) return false;
    for (auto& other : actions_) {
        if (!Clash(*target, other)) continue;
        // Case is ignored because declared default keys are stored as given, not in SDL's
        // spelling.
        std::erase_if(other.keys, [&](const std::string& o) { return SameText(o, k); });
    }
    target->keys = {k};
    return true;
}

bool Bindings::BindPad(std::string_view action, std::string_view model, PadInput input) {
    Action* target = FindMutable(action);
    if (!target) return false;
    PadMap* map = FindPad(model);
    if (!map) {
        // Adding a map can move the others in memory, so the pointer is taken after the push.
        pads_.push_back({std::string(model), {}});
        map = &pads_.back();
    }
    // Without this copy the new map would hold one action and later changes to the defaults would
    // show through for the rest. From here on the model's bindings are independent of the default
    // map.
    if (!model.empty() && map->actions.empty()) map->actions = pads_[0].actions;  // a model starts from the defaults
    for (auto& [name, inputs] : map->actions) {
        const Action* other = Find(name);
        if (other && Clash(*target, *other)) std::erase(inputs, input);
    }
    auto it = std::find_if(map->actions.begin(), map->actions.end(), [&](auto& e) { return e.first == action; });
    if (it != map->actions.end()) it->second = {input};
    else map->actions.emplace_back(std::string(action), std::vector<PadInput>{input});
    return true;
}

// Resizing to one drops the model maps and keeps or creates the default one, which is then rebuilt
// in the order of actions_.
void Bindings::ResetToDefaults() {
    for (auto& a : actions_) a.keys = a.defaultKeys;
    pads_.resize(1);
    pads_[0].actions.clear();
    for (auto& a : actions_) pads_[0].actions.emplace_back(a.name, a.defaultPad);
}

nlohmann::json Bindings::ToJson() const {
    nlohmann::json keys = nlohmann::json::object();
    for (auto& a : actions_) keys[a.name] = a.keys;
    nlohmann::json pads = nlohmann::json::object();
    for (auto& map : pads_) {
        nlohmann::json m = nlohmann::json::object();
        for (auto& [name, inputs] : map.actions) {
            nlohmann::json list = nlohmann::json::array();
            for (auto& in : inputs) list.push_back(in.Name());
            m[name] = std::move(list);
        }
        // The default map's empty model name is written as a readable key; FromJson turns it back.
        pads[map.model.empty() ? "default" : map.model] = std::move(m);
    }
    return {{"keys", std::move(keys)}, {"pads", std::move(pads)}};
}

// Problems are reported and skipped at the smallest level possible: a bad entry costs that entry,
// a bad list leaves that action as it was, and the rest is still applied.
void Bindings::FromJson(const nlohmann::json& j, std::vector<std::string>& warnings) {
    if (!j.is_object()) {
        warnings.push_back("bindings: not an object");
        return;
    }
    if (auto k = j.find("keys"); k != j.end()) {
        if (!k->is_object()) warnings.push_back("bindings: keys is not an object");
        else
            for (auto& [name, list] : k->items()) {
                Action* a = FindMutable(name);
                if (!a) {
                    warnings.push_back("bindings: unknown action '" + name + "'");
                    continue;
                }
                if (!list.is_array()) {
                    warnings.push_back("bindings: keys of " + name + " is not a list");
                    continue;
                }
                // The list is built aside and then replaces the old one whole, with duplicates
                // dropped after normalising: "w" and "W" become one key. An empty list therefore
                // unbinds the action.
                std::vector<std::string> keys;
                for (auto& v : list) {
                    std::string key = v.is_string() ? CanonicalKey(v.get<std::string>()) : std::string{};
                    if (key.empty()) warnings.push_back("bindings: " + name + ": " + v.dump() + " is no key");
                    else if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
                }
                a->keys = std::move(keys);
            }
    }
    if (auto p = j.find("pads"); p != j.end()) {
        if (!p->is_object()) warnings.push_back("bindings: pads is not an object");
        else
            for (auto& [model, actions] : p->items()) {
                if (!actions.is_object()) {
                    warnings.push_back("bindings: pad " + model + " is not an object");
                    continue;
                }
                std::string key = model == "default" ? std::string{} : model;
                PadMap* map = FindPad(key);
                if (!map) {
                    // Starting from the default map lets a file name only the actions that differ
                    // on this model.
                    pads_.push_back({key, pads_[0].actions});
                    map = &pads_.back();
                }
                for (auto& [name, list] : actions.items()) {
                    if (!Find(name)) {
                        warnings.push_back("bindings: pad " + model + ": unknown action '" + name + "'");
                        continue;
                    }
                    if (!list.is_array()) {
                        warnings.push_back("bindings: pad " + model + ": " + name + " is not a list");
                        continue;
                    }
                    std::vector<PadInput> inputs;
                    for (auto& v : list) {
                        auto in = v.is_string() ? PadInput::Parse(v.get<std::string>()) : std::nullopt;
                        if (!in) warnings.push_back("bindings: pad " + model + ": " + name + ": " + v.dump() + " is no pad input");
                        else if (std::find(inputs.begin(), inputs.end(), *in) == inputs.end()) inputs.push_back(*in);
                    }
                    // (a structured binding is not captured by lambdas on every compiler)
                    const std::string& action = name;
                    auto it = std::find_if(map->actions.begin(), map->actions.end(), [&](auto& e) { return e.first == action; });
                    if (it != map->actions.end()) it->second = std::move(inputs);
                    else map->actions.emplace_back(name, std::move(inputs));
                }
            }
    }
}

}  // namespace engine
