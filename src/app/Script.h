// A scripted play file: the frame time and the steps, checked when it is read so that a
// malformed script fails before the game starts.
//
//   {"frame_dt": 0.0166667,
//    "steps": [{"wait": 6.0}, {"wait_frames": 2}, {"click": "toGarageScreenButton"},
//              {"press": "accelButton"}, {"release": "accelButton"},
//              {"key_down": "Escape"}, {"key_up": "Escape"},
//              {"touch_down": [640, 600], "finger": 1}, {"touch_move": [700, 600], "finger": 1},
//              {"touch_up": [700, 600], "finger": 1},
//              {"screenshot": "shot.png"}, {"dump": "state.json"}, {"quit": true},
//              {"wait_event": "feed", "where": {"state": "received"}, "timeout": 20}]}
//
// "wait_event" runs frames until that event is logged (with the fields of "where"), pausing a
// millisecond of real time between frames so that network replies can arrive; the script
// fails when "timeout" real seconds (default 20) pass first.#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/core/Vector.h"

namespace app {

struct ScriptStep {
    enum class Kind { Wait, WaitFrames, Click, Press, Release, KeyDown, KeyUp, TouchDown, TouchMove, TouchUp, Screenshot, Dump, Quit, WaitEvent };
    Kind kind = Kind::Wait;
    double seconds = 0;   // Wait
    long frames = 0;      // WaitFrames
    std::string text;     // object name, key name or file
    engine::Vec2 point;   // touch position in window pixels
    int finger = 0;
    nlohmann::json where = nlohmann::json::object();  // WaitEvent: fields the event must have
    double timeout = 20;  // WaitEvent: real seconds
    nlohmann::json source;  // the step as written (logged as it runs)
};

struct Script {
    double frameDt = 1.0 / 60.0;
    std::vector<ScriptStep> steps;
};

// Reads and checks a script; on failure returns false with a one-line error naming the step.
bool ParseScript(const nlohmann::json& json, Script& out, std::string& error);
bool LoadScript(const std::string& path, Script& out, std::string& error);

}  // namespace app
