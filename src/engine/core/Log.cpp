/*
 * Drops lines below the current level and passes the rest to stderr and an optional sink. The
 * level is tested before the lock, so dropped lines never wait; the lock keeps output in order and
 * the sink from being replaced while it runs.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::atomic<LogLevel> gLevel{LogLevel::Info};
std::atomic<bool> gStderr{true};
std::mutex gMutex;
Log::Sink& SinkRef() {
    static Log::Sink sink;
    return sink;
}
const char* Name(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        default: return "";
    }
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    if (level < gLevel.load()) return;
    std::lock_guard lock(gMutex);
    // The explicit length is needed because a string_view need not end in a null.
    if (gStderr.load()) std::fprintf(stderr, "[%s] %.*s\n", Name(level), int(message.size()), message.data());
    // Runs under the lock, which is not recursive: a sink must not log or call SetSink.
    if (SinkRef()) SinkRef()(level, message);
}
void Log::SetLevel(LogLevel level) { gLevel = level; }
LogLevel Log::Level() { return gLevel.load(); }
void Log::SetSink(Sink sink) {
    std::lock_guard lock(gMutex);
    SinkRef() = std::move(sink);
}
void Log::SetStderr(bool on) { gStderr = on; }

}  // namespace engine
