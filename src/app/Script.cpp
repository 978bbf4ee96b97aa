/*
 * Turns a JSON play file into a list of checked steps. LoadScript reads and parses the file, then
 * ParseScript checks the top-level fields and walks the steps, finding the one action of each
 * before checking its value and the extra fields that go with it. The first problem stops the work
 * and leaves its message in error. The frame time is read before the steps because the limit on a
 * wait depends on it.
 */
#include "app/Script.h"

#include <cmath>
#include <fstream>

#include "engine/platform/Input.h"

namespace app {

namespace {

constexpr double kMinFrameDt = 1e-4;  // s: ten thousand frames a second
// Keeps frame counts well inside a long even where that has 32 bits (about 2.1e9).
constexpr double kMaxFrames = 1e8;    // of one wait

// Takes JSON numbers alone: a string, true or null fails, and so does an infinite value. The out
// value may already be overwritten when this returns false.
bool Number(const nlohmann::json& v, double& out) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return std::isfinite(out);
}

}  // namespace

// The result is reset first, so nothing from an earlier script stays in it. After a failure it may
// hold the steps before the bad one and must not be played.
bool ParseScript(const nlohmann::json& json, Script& out, std::string& error) {
    out = Script{};
    if (!json.is_object()) {
        error = "a script is a JSON object with \"steps\"";
        return false;
    }
    // Unknown names are errors, so a misspelt "frame_dt" is reported instead of quietly leaving
    // the default in force.
    for (auto& [key, value] : json.items())
        if (key != "frame_dt" && key != "steps") {
            error = "unknown script field \"" + key + "\"";
            return false;
        }
    if (json.contains("frame_dt")) {
        double dt = 0;
        if (!Number(json["frame_dt"], dt) || dt < kMinFrameDt || dt > 1) {
            error = "\"frame_dt\" must be a number of seconds from 0.0001 to 1";
            return false;
        }
        out.frameDt = dt;
    }
    // An empty array passes and gives a script that does nothing.
    if (!json.contains("steps") || !json["steps"].is_array()) {
        error = "\"steps\" must be an array";
        return false;
    }
    const auto& steps = json["steps"];
    for (size_t i = 0; i < steps.size(); ++i) {
        const auto& s = steps[i];
        // Steps are counted from 1 in messages: index 0 is "step 1".
        std::string where = "step " + std::to_string(i + 1);
        // Returns false so that a check can set the message and leave in one statement.
        auto fail = [&](const std::string& why) {
            error = where + " " + (s.is_object() ? s.dump() : std::string()) + ": " + why;
            return false;
        };
        if (!s.is_object() || s.empty()) return fail("a step is an object with one action");
        ScriptStep st;
        st.source = s;
        using K = ScriptStep::Kind;
        static const std::vector<std::pair<std::string, K>> actions{
            {"wait", K::Wait},           {"wait_frames", K::WaitFrames}, {"click", K::Click},
            {"press", K::Press},         {"release", K::Release},        {"key_down", K::KeyDown},
            {"key_up", K::KeyUp},        {"touch_down", K::TouchDown},   {"touch_move", K::TouchMove},
            {"touch_up", K::TouchUp},    {"screenshot", K::Screenshot},  {"dump", K::Dump},
            {"quit", K::Quit},           {"wait_event", K::WaitEvent}};
        std::string action;
        // Fields may come in any order. "finger", "where" and "timeout" are let through here and
        // matched to the action after the switch; a step such as {"finger": 1} passes this loop
        // but has no action.
        for (auto& [key, value] : s.items()) {
            bool known = key == "finger" || key == "where" || key == "timeout";
            for (auto& [name, kind] : actions)
                if (key == name) {
                    if (!action.empty()) return fail("more than one action (\"" + action + "\" and \"" + key + "\")");
                    action = key;
                    st.kind = kind;
                    known = true;
                }
            if (!known) return fail("unknown field \"" + key + "\"");
        }
        if (action.empty()) return fail("no action");
        const auto& v = s[action];
        switch (st.kind) {
            case K::Wait:
                if (!Number(v, st.seconds) || st.seconds < 0) return fail("\"wait\" needs seconds (a number, 0 or more)");
                // One second at 1/60 is 60 frames. At the smallest frame time, 0.0001, the longest
                // wait allowed is 10000 s.
                if (st.seconds / out.frameDt > kMaxFrames)
                    return fail("\"wait\" is more than " + std::to_string(long(kMaxFrames)) + " frames of frame_dt");
                break;
            case K::WaitFrames: {
                double f = 0;
                // 2 and 2.0 pass, 2.5 does not. The range is checked before the cast, since
                // converting a double too large for a long is undefined.
                if (!Number(v, f) || f < 0 || f != std::floor(f) || f > kMaxFrames)
                    return fail("\"wait_frames\" needs a whole number of frames");
                st.frames = long(f);
                break;
            }
            case K::Click:
            case K::Press:
            case K::Release:
            case K::KeyDown:
            case K::KeyUp:
            case K::Screenshot:
            case K::Dump:
                if (!v.is_string() || v.get<std::string>().empty()) return fail("\"" + action + "\" needs a name");
                st.text = v.get<std::string>();
                // Key names are checked now, so a wrong one fails before play. Object names can't
                // be: whether an object exists is known only when its step runs.
                if ((st.kind == K::KeyDown || st.kind == K::KeyUp) && !engine::Input::IsKeyName(st.text))
                    return fail("\"" + st.text + "\" is not the name of a key");
                break;
            case K::TouchDown:
            case K::TouchMove:
            case K::TouchUp: {
                double x = 0, y = 0;
                if (!v.is_array() || v.size() != 2 || !Number(v[0], x) || !Number(v[1], y))
                    return fail("\"" + action + "\" needs [x, y] in window pixels");
                st.point = {float(x), float(y)};
                // Without the field the step uses finger 0.
                if (s.contains("finger")) {
                    double f = 0;
                    if (!Number(s["finger"], f) || f < 0 || f > 1000 || f != std::floor(f))
                        return fail("\"finger\" must be a whole number from 0 to 1000");
                    st.finger = int(f);
                }
                break;
            }
            case K::Quit:
                // {"quit": false} is refused rather than treated as a step that does nothing.
                if (!v.is_boolean() || !v.get<bool>()) return fail("\"quit\" takes true");
                break;
            case K::WaitEvent:
                if (!v.is_string() || v.get<std::string>().empty()) return fail("\"wait_event\" needs an event name");
                st.text = v.get<std::string>();
                // Without "where" the filter stays an empty object, which an event of the right
                // name meets whatever its fields.
                if (s.contains("where")) {
                    if (!s["where"].is_object()) return fail("\"where\" is an object of event fields");
                    st.where = s["where"];
                }
                // The number goes straight into the step; when the field is absent the default of
                // 20 stays.
                if (s.contains("timeout") && (!Number(s["timeout"], st.timeout) || st.timeout <= 0 || st.timeout > 3600))
                    return fail("\"timeout\" needs real seconds above 0 and at most 3600");
                break;
        }
        // Extra fields on the wrong action are errors: {"wait": 1, "timeout": 5} fails here
        // instead of having its timeout ignored.
        if ((s.contains("where") || s.contains("timeout")) && st.kind != K::WaitEvent)
            return fail("\"where\" and \"timeout\" belong to \"wait_event\"");
        if (s.contains("finger") && st.kind != K::TouchDown && st.kind != K::TouchMove && st.kind != K::TouchUp)
            return fail("\"finger\" belongs to touch steps");
        // Reached after every check on the step has passed, so the list holds valid steps alone.
        out.steps.push_back(std::move(st));
    }
    return true;
}

bool LoadScript(const std::string& path, Script& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read script " + path;
        return false;
    }
    // The false turns exceptions off: bad JSON comes back as a discarded value, which the next
    // test catches.
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded()) {
        error = "script " + path + " is not valid JSON";
        return false;
    }
    if (!ParseScript(json, out, error)) {
        // Puts the path in front, as in "script a.json: step 2 {...}: no action".
        error = "script " + path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace app
