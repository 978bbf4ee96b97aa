#include "engine/core/EventLog.h"

#include <cmath>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {

bool EventLog::Open(const std::string& path) {
    file_.open(path, std::ios::out | std::ios::trunc);
    if (!file_) {
        Log::Error("cannot write the event log ", path);
        return false;
    }
    return true;
}

void EventLog::Close() {
    if (file_.is_open()) file_.close();
}

void EventLog::Write(std::string_view event, nlohmann::json fields, double t, long frame) {
    if (!enabled()) return;
    // The line is the fields themselves (this call's own copy) with the time, frame and name
    // added; a field of the same name as one of those keeps its own value.
    nlohmann::json line = fields.is_object() ? std::move(fields) : nlohmann::json::object();
    line.emplace("t", std::round(t * 1e6) / 1e6);
    line.emplace("frame", frame);
    line.emplace("event", event);
    if (file_.is_open()) {
        file_ << line.dump() << '\n';
        file_.flush();  // a crashed run still leaves its log
        if (!file_ && !writeFailed_) {
            writeFailed_ = true;
            Log::Error("the event log could not be written in full");
        }
    }
    if (capture_) events_.push_back(std::move(line));
}

void EventLog::Emit(std::string_view event, nlohmann::json fields) {
    Application* app = Application::Current();
    if (!app || !app->events().enabled()) return;
    app->events().Write(event, std::move(fields), app->time().time, app->time().frameCount);
}

bool EventLog::Enabled() {
    Application* app = Application::Current();
    return app && app->events().enabled();
}

}  // namespace engine
