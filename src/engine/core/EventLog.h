// The JSON-lines event log of a run: one object per line with the game time "t", the "frame"
// and the "event" name, plus the event's own fields. Scripted play and tests read it to follow
// what the game did; with no file open and no capture, Emit costs almost nothing.
#pragma once

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class EventLog {
public:
    bool Open(const std::string& path);  // false (and a log line) when the file cannot be written
    void Close();
    // A line could not be written in full (a full disk): the log file is incomplete.
    bool writeFailed() const { return writeFailed_; }
    bool enabled() const { return file_.is_open() || capture_; }
    // Keep every event in memory too (tests).
    void SetCapture(bool on) { capture_ = on; }
    const std::vector<nlohmann::json>& captured() const { return events_; }
    void ClearCaptured() { events_.clear(); }

    void Write(std::string_view event, nlohmann::json fields, double t, long frame);

    // Shorthand on the current application's log.
    static void Emit(std::string_view event, nlohmann::json fields = nlohmann::json::object());
    static bool Enabled();

private:
    std::ofstream file_;
    bool writeFailed_ = false;
    bool capture_ = false;
    std::vector<nlohmann::json> events_;
};

}  // namespace engine
