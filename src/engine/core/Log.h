// Diagnostic log of the engine and the game: levelled lines on stderr, and an optional sink
// that tests and the event log can read.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view message);
    static void SetLevel(LogLevel level);   // lines below this level are dropped (default Info)
    static LogLevel Level();
    // Extra receiver of every line at or above the level (in addition to stderr); empty to remove.
    static void SetSink(Sink sink);
    static void SetStderr(bool on);          // tests may silence stderr

    template <class... A> static void Debug(const A&... a) { Format(LogLevel::Debug, a...); }
    template <class... A> static void Info(const A&... a) { Format(LogLevel::Info, a...); }
    template <class... A> static void Warning(const A&... a) { Format(LogLevel::Warning, a...); }
    template <class... A> static void Error(const A&... a) { Format(LogLevel::Error, a...); }

private:
    template <class... A> static void Format(LogLevel level, const A&... a) {
        if (level < Level()) return;
        std::ostringstream s;
        (s << ... << a);
        Write(level, s.str());
    }
};

}  // namespace engine
