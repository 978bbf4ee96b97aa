#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "state/GameRules.h"

namespace app {

namespace {

constexpr double kMinFrameDt = 1e-4;       // s: ten thousand frames a second
constexpr double kMaxRunSeconds = 360000;  // game time of one run: 100 hours
constexpr double kMaxFrames = 1e8;         // as many as --frames may ask for

template <class T>
bool ParseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        try {
            size_t used = 0;
            double v = std::stod(s, &used);
            if (used != s.size() || !std::isfinite(v)) return false;
            out = T(v);
            return true;
        } catch (...) {
            return false;
        }
    } else {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size();
    }
}

}  // namespace

std::string Usage() {
    return R"(Usage: ridgeline [options]
       ridgeline sim --level L --car C [--races N] [...]   (race simulator; see ridgeline sim --help)
       ridgeline sim --career [--seed S] [...]             (a whole career; see ridgeline sim --career --help)
       ridgeline ghost show FILE | check [DIR]             (ghost files; see ridgeline ghost --help)

Play:
  --level N            start level N (1-)" + std::to_string(rules::kLevels) + R"() directly, skipping the menus
  --car N              with car N (1-)" + std::to_string(rules::kCars) + R"()
  --fullscreen         start in fullscreen (F11 or Alt+Enter toggle)
  --size WxH           window or off-screen size in pixels (default: the remembered
                       window size, else 1280x720)
  --data-dir DIR       where progress and ghost files live
                       (default $XDG_DATA_HOME/ridgeline or ~/.local/share/ridgeline)
  --autoplay           the autopilot drives the player's car
  --settings FILE      the settings file (window, key and pad bindings); default
                       $XDG_CONFIG_HOME/ridgeline/settings.json for a window, none headless
  --publisher FILE     publisher settings (feed endpoint and key, brand, adverts) over
                       content/publisher.json and the data folder's publisher.json

Headless runs, tests and tools:
  --headless           no window; manual clock, null audio, software rendering
  --demo               a headless demo race (the autopilot drives) that prints how it ended
  --frames N           stop after N frames
  --seconds S          stop after S seconds of game time
  --fixed-dt DT        frame time of a headless run in seconds, 0.0001 to 1 (default 1/60)
  --drive              drive the player's car at full motor speed until the finish (or 300 s)
  --screenshot FILE    write a PNG of the last frame (or of the frame at --screenshot-at)
  --screenshot-at S    take the screenshot at S seconds of game time
  --script FILE        run a scripted play file (JSON) on the manual clock
  --events FILE        write the JSON-lines event log
  --seed N             seed of the random draws (bots, nitro)
  --check-content      validate every content file and exit (0: all good)

  --version            print the version
  --help               print this text
)";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    if (!args.empty() && args[0] == "ghost") {
        o.ghost = true;
        o.ghostArgs.assign(args.begin() + 1, args.end());
        return r;
    }
    if (!args.empty() && args[0] == "sim") {
        o.sim = true;
        o.headless = true;
        o.simArgs.assign(args.begin() + 1, args.end());
        return r;
    }
    auto fail = [&](std::string msg) {
        r.error = std::move(msg);
        return r;
    };
    using Handler = std::function<std::string(const std::string&)>;  // returns an error
    struct OptionRule {
        bool takesValue;
        Handler apply;
    };
    auto flag = [](bool& b) { return OptionRule{false, [&b](const std::string&) { b = true; return std::string(); }}; };
    auto integer = [](auto& dst, long lo, long hi, const char* what) {
        return OptionRule{true, [&dst, lo, hi, what](const std::string& v) {
                        long n = 0;
                        if (!ParseNumber(v, n) || n < lo || n > hi)
                            return std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " +
                                   std::to_string(hi) + ", got '" + v + "'";
                        dst = static_cast<typename std::decay_t<decltype(dst)>::value_type>(n);
                        return std::string();
                    }};
    };
    auto positive = [](std::optional<double>& dst, const char* what, bool allowZero) {
        return OptionRule{true, [&dst, what, allowZero](const std::string& v) {
                        double d = 0;
                        if (!ParseNumber(v, d) || d < 0 || (!allowZero && d == 0))
                            return std::string(what) + " must be a positive number, got '" + v + "'";
                        if (d > kMaxRunSeconds)
                            return std::string(what) + " must be at most " + std::to_string(long(kMaxRunSeconds)) +
                                   " seconds, got '" + v + "'";
                        dst = d;
                        return std::string();
                    }};
    };
    auto text = [](std::string& dst, const char* what) {
        return OptionRule{true, [&dst, what](const std::string& v) {
                        if (v.empty()) return std::string(what) + " must not be empty";
                        dst = v;
                        return std::string();
                    }};
    };
    std::optional<long> frames;
    std::optional<int> level, car;
    std::optional<long> seed;
    std::map<std::string, OptionRule> rules{
        {"--help", flag(o.help)},
        {"-h", flag(o.help)},
        {"--version", flag(o.version)},
        {"--headless", flag(o.headless)},
        {"--demo", flag(o.demo)},
        {"--drive", flag(o.drive)},
        {"--autoplay", flag(o.autoplay)},
        {"--check-content", flag(o.checkContent)},
        {"--fullscreen", flag(o.fullscreen)},
        {"--frames", integer(frames, 1, 100000000, "--frames")},
        {"--seconds", positive(o.seconds, "--seconds", false)},
        {"--fixed-dt", OptionRule{true, [&o](const std::string& v) {
                                double d = 0;
                                if (!ParseNumber(v, d) || d <= 0 || d > 1)
                                    return "--fixed-dt must be a number of seconds above 0 and at most 1, got '" + v + "'";
                                if (d < kMinFrameDt)
                                    return "--fixed-dt must be at least 0.0001 (ten thousand frames a second), got '" + v + "'";
                                o.fixedDt = d;
                                return std::string();
                            }}},
        {"--level", integer(level, 1, rules::kLevels, "--level")},
        {"--car", integer(car, 1, rules::kCars, "--car")},
        {"--screenshot", text(o.screenshot, "--screenshot")},
        {"--screenshot-at", positive(o.screenshotAt, "--screenshot-at", true)},
        {"--script", text(o.script, "--script")},
        {"--events", text(o.events, "--events")},
        {"--data-dir", text(o.dataDir, "--data-dir")},
        {"--settings", text(o.settings, "--settings")},
        {"--publisher", text(o.publisher, "--publisher")},
        {"--seed", integer(seed, 0, 4294967295L, "--seed")},
        {"--size", OptionRule{true, [&o](const std::string& v) {
                            auto x = v.find('x');
                            int w = 0, h = 0;
                            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) ||
                                !ParseNumber(v.substr(x + 1), h) || w < 320 || h < 240 || w > 7680 || h > 4320)
                                return "--size must be WIDTHxHEIGHT between 320x240 and 7680x4320, got '" + v + "'";
                            o.width = w;
                            o.height = h;
                            o.sizeGiven = true;
                            return std::string();
                        }}},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i], value;
        bool inlineValue = false;
        if (a.rfind("--", 0) == 0) {
            if (auto eq = a.find('='); eq != std::string::npos) {
                value = a.substr(eq + 1);
                a = a.substr(0, eq);
                inlineValue = true;
            }
        }
        auto it = rules.find(a);
        if (it == rules.end()) return fail("unknown option '" + args[i] + "'");
        if (it->second.takesValue) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) return fail("option " + a + " needs a value");
                value = args[++i];
            }
        } else if (inlineValue) {
            return fail("option " + a + " takes no value");
        }
        if (std::string e = it->second.apply(value); !e.empty()) return fail(e);
    }
    o.frames = frames;
    o.level = level;
    o.car = car;
    if (seed) o.seed = unsigned(*seed);
    if (!o.script.empty()) o.headless = true;  // scripted play runs on the manual clock
    if (o.demo || o.drive || o.checkContent) o.headless = o.headless || o.demo || o.checkContent;
    if (o.screenshotAt && o.screenshot.empty()) return fail("--screenshot-at needs --screenshot FILE");
    if (o.drive && !o.level) o.level = 1;
    // Every run ends: game time is bounded, and so is the number of frames it takes.
    const double dt = o.fixedDt.value_or(1.0 / 60.0);
    for (const auto& s : {o.seconds, o.screenshotAt})
        if (s && *s / dt > kMaxFrames)
            return fail("--seconds and --screenshot-at may ask for at most " + std::to_string(long(kMaxFrames)) +
                        " frames of --fixed-dt");
    return r;
}

}  // namespace app
