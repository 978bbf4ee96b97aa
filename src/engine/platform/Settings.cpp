/*
 * Loads and saves the window settings and the bindings as one JSON file. Load checks the file as a
 * whole first and has SetAside rename it if it is damaged; after that, each bad window value is
 * skipped on its own with a warning. The parsed document stays in kept_, and Save writes the
 * current values over a copy of it, so a Load should come before the first Save if the file's
 * other fields are to survive.
 */
#include "engine/platform/Settings.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Bindings.h"

namespace engine {

namespace {

std::optional<std::string> Getenv(const char* name) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset, so DefaultFile moves on to its next
    // choice.
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

// An integer field within [lo, hi]; anything else is left as it was, with a warning.
template <typename T>
void ReadInt(const nlohmann::json& j, const char* name, int lo, int hi, T& out, std::vector<std::string>& warnings) {
    auto it = j.find(name);
    if (it == j.end()) return;
    // The type is tested first because get would throw on a string, for example. Both limits are
    // allowed: a width of 320 is taken, while 300 or 640.0 is refused and the old width stays.
    if (!it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi) {
        warnings.push_back(std::string("window.") + name + ": " + it->dump() + " is not a whole number from " +
                           std::to_string(lo) + " to " + std::to_string(hi));
        return;
    }
    // T is int for the size and optional<int> for the position; assigning an int serves both.
    out = int(it->get<long long>());
}

}  // namespace

Settings::Settings(std::filesystem::path file) : file_(std::move(file)) {}

Settings* Settings::Current() {
    Application* app = Application::Current();
    return app ? app->GetModule<Settings>() : nullptr;
}

std::filesystem::path Settings::DefaultFile(std::string_view name) { return DefaultFile(name, Getenv); }

std::filesystem::path Settings::DefaultFile(std::string_view name, const Environment& env) {
    // A relative path is passed over, since it would depend on the working directory. With
    // XDG_CONFIG_HOME=/a and the name "g" the result is /a/g/settings.json.
    if (auto x = env("XDG_CONFIG_HOME"); x && std::filesystem::path(*x).is_absolute())
        return std::filesystem::path(*x) / name / "settings.json";
    if (auto home = env("HOME"); home && std::filesystem::path(*home).is_absolute())
        return std::filesystem::path(*home) / ".config" / name / "settings.json";
    return {};
}

void Settings::SetAside(const std::string& why) {
    // Seconds since the epoch in the name keep files set aside at different times apart.
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::filesystem::path aside = file_;
    aside += ".corrupt-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        Log::Warning("settings file ", file_.string(), " is damaged (", why, ") and cannot be set aside (", ec.message(),
                     "): using the defaults");
        return;
    }
    // Set after the rename has worked, so an empty setAside() after a Damaged result means the
    // file is still in its old place.
    setAside_ = aside;
    Log::Warning("settings file ", file_.string(), " is damaged (", why, "): set aside as ", aside.string(),
                 "; using the defaults");
}

Settings::LoadResult Settings::Load(Bindings& bindings) {
    warnings_.clear();
    setAside_.clear();
    if (file_.empty()) return LoadResult::NoFile;
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return LoadResult::Missing;
    auto size = std::filesystem::file_size(file_, ec);
    if (ec) {
        SetAside("cannot read its size: " + ec.message());
        return LoadResult::Damaged;
    }
    // Checked before reading, so that a huge file is not pulled into memory.
    if (size > kMaxFileBytes) {
        SetAside(std::to_string(size) + " bytes, more than a settings file holds");
        return LoadResult::Damaged;
    }
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) {
        SetAside("cannot be read");
        return LoadResult::Damaged;
    }
    // The false turns exceptions off: bad text comes back as a discarded value, tested next.
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        SetAside(j.is_discarded() ? "not JSON" : "not a JSON object");
        return LoadResult::Damaged;
    }
    // Kept whole, with fields this code does not read, for Save to build on.
    kept_ = j;
    if (auto w = j.find("window"); w != j.end()) {
        if (!w->is_object()) warnings_.push_back("window: not an object");
        else {
            ReadInt(*w, "width", 320, 7680, window.width, warnings_);
            ReadInt(*w, "height", 240, 4320, window.height, warnings_);
            ReadInt(*w, "x", -100000, 100000, window.x, warnings_);
            ReadInt(*w, "y", -100000, 100000, window.y, warnings_);
            if (auto f = w->find("fullscreen"); f != w->end()) {
                if (f->is_boolean()) window.fullscreen = f->get<bool>();
                else warnings_.push_back("window.fullscreen: " + f->dump() + " is not true or false");
            }
        }
    }
    if (auto b = j.find("bindings"); b != j.end()) bindings.FromJson(*b, warnings_);
    for (auto& w : warnings_) Log::Warning("settings file ", file_.string(), ": ", w);
    return LoadResult::Loaded;
}

bool Settings::Save(const Bindings& bindings) {
    if (file_.empty()) return true;
    nlohmann::json j = kept_.is_object() ? kept_ : nlohmann::json::object();
    nlohmann::json w = {{"width", window.width}, {"height", window.height}, {"fullscreen", window.fullscreen}};
    // An unset position is left out rather than written as null, so the next Load finds no field
    // and raises no warning.
    if (window.x) w["x"] = *window.x;
    if (window.y) w["y"] = *window.y;
    j["window"] = std::move(w);
    j["bindings"] = bindings.ToJson();
    std::error_code ec;
    // An error here is not tested, because a missing folder makes opening the temporary file fail
    // below.
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::filesystem::path tmp = file_;
    tmp += ".new";
    {
        // The inner block closes the stream before the rename, so the finished file is what gets
        // moved.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << j.dump(2) << "\n";
        // Pushes buffered text out so that a write error, such as a full disk, shows in the test
        // below while the old file is still untouched.
        out.flush();
        if (!out) {
            Log::Warning("cannot write the settings file ", tmp.string());
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, file_, ec);
    if (ec) {
        Log::Warning("cannot replace the settings file ", file_.string(), ": ", ec.message());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    // Updated after the file is in place; a failed save leaves kept_ as it was.
    kept_ = std::move(j);
    return true;
}

}  // namespace engine
