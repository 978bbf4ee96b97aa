// Plays a script against a booted game on the manual clock, as a player would: waits, clicks
// and presses on UI objects by name, keys, touches, screenshots and state dumps. Every step is
// logged to the event log as it runs.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>

#include "app/Script.h"

namespace app {

class GameHost;

class ScriptRunner {
public:
    ScriptRunner(GameHost& host, Script script) : host_(host), script_(std::move(script)) {}

    // Runs every step; false with error() naming the failed step.
    bool Run();
    const std::string& error() const { return error_; }
    bool quit() const { return quit_; }

    // The state dump: every running behaviour's fields, under its type name (an array when
    // several objects carry it).
    static nlohmann::json DumpState(GameHost& host);

private:
    bool RunStep(const ScriptStep& step, size_t index);
    void Frames(long n);

    GameHost& host_;
    Script script_;
    std::string error_;
    bool quit_ = false;
    std::size_t eventMark_ = 0;  // captured events already looked at by wait_event
    std::map<std::string, int> pressPointers_;  // object name -> pointer of its press
    int nextPressPointer_ = 2000;
};

}  // namespace app
