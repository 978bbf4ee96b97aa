/*
 * Implements the ghost command, which inspects ghost cache files without starting the game.
 * RunGhostCommand picks the subcommand from the arguments: Show prints one file as JSON, while
 * Check scans a folder, keeps the names CacheName accepts and tries to load each of them. Both
 * read through GhostFile::Read, and their return value becomes the command's: 0 for success, 1 for
 * a file or folder that fails, 2 for wrong usage.
 */
#include "app/GhostCommand.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/storage/DataFolder.h"
#include "ghost/GhostFile.h"
#include "state/GameIdentity.h"

namespace app {

namespace {

const char* kUsage =
    "Usage: ridgeline ghost show FILE      print a ghost cache file as JSON\n"
    "       ridgeline ghost check [DIR]    list which ghost cache files of a data folder load\n"
    "                                      (default: the game's data folder)\n";

constexpr int kLevels = 30;

// A float as JSON in its shortest decimal form (0.2f prints 0.2, not 0.200000003).
nlohmann::json Number(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    // Null here and below becomes JSON null, since JSON has no infinity or NaN.
    if (ec != std::errc()) return nullptr;
    *end = '\0';
    // Parsing the short text again gives the double nearest to 0.2, which the JSON writer prints
    // as 0.2; widening the float directly would keep its rounding error.
    const double d = std::strtod(buf, nullptr);
    if (!std::isfinite(d)) return nullptr;
    return d;
}

nlohmann::json Vector(const SerializableVector3& v) { return {Number(v.x), Number(v.y), Number(v.z)}; }

// The ghost as JSON, one sample a line so that long ghosts stay readable.
std::string GhostJson(const GhostMovementList& g) {
    // The outer layout is written by hand because dump() without an indent gives each sample on a
    // single line.
    std::string out = "{\n  \"best\": " + Number(g.best).dump() + ",\n  \"capacity\": " + std::to_string(g.Capacity()) +
                      ",\n  \"count\": " + std::to_string(g.count()) + ",\n  \"samples\": [";
    for (size_t i = 0; i < g.count(); ++i) {
        const GhostMovementItem& s = *(*g.list)[i];
        const nlohmann::json sample = {{"position", Vector(s.position)}, {"rotation", Vector(s.rotation)}, {"time", Number(s.time)}};
        out += (i ? ",\n    " : "\n    ") + sample.dump();
    }
    // With no samples the bracket closes on the same line, giving an empty array.
    out += g.count() ? "\n  ]\n}" : "]\n}";
    return out;
}

int Show(const std::string& file, std::FILE* out, std::FILE* err) {
    const GhostFile::Loaded loaded = GhostFile::Read(file);
    if (!loaded) {
        std::fprintf(err, "ridgeline ghost: %s: %s\n", file.c_str(), loaded.error.c_str());
        return 1;
    }
    std::fprintf(out, "%s\n", GhostJson(*loaded.ghost).c_str());
    return 0;
}

// The level and mode the game reads a cache file name for, or false for any other name.
bool CacheName(const std::string& name, bool& time, int& level) {
    // Seven characters of prefix and at least one digit; the second letter, t or s, then tells the
    // two modes apart.
    if (name.size() < 8 || (name.compare(0, 7, "btcache") != 0 && name.compare(0, 7, "bscache") != 0)) return false;
    time = name[1] == 't';
    const std::string index = name.substr(7);
    // The game writes the index in decimal without leading zeros.
    if (index.empty() || index.size() > 2 || (index.size() > 1 && index[0] == '0')) return false;
    int i = 0;
    for (char c : index) {
        if (c < '0' || c > '9') return false;
        i = i * 10 + (c - '0');
    }
    // File indexes start at 0 and levels at 1: btcache0 is the Time ghost of level 1, bscache29
    // the Score ghost of level 30, and btcache30 is refused.
    if (i >= kLevels) return false;
    level = i + 1;
    return true;
}

int Check(const std::filesystem::path& dir, std::FILE* out, std::FILE* err) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::fprintf(err, "ridgeline ghost: %s: not a folder\n", dir.string().c_str());
        return 1;
    }
    // In the order the game reads them: the Time ghosts of levels 1 to 30, then the Score ghosts.
    std::map<std::pair<int, int>, std::string> files;
    // If the folder can't be opened, ec is set and the loop body never runs; the error is reported
    // after it.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        bool time = false;
        int level = 0;
        // The map sorts by this key, mode first and then level, so the output does not depend on
        // the order the folder lists its files in.
        if (CacheName(name, time, level)) files[{time ? 0 : 1, level}] = name;
    }
    if (ec) {
        std::fprintf(err, "ridgeline ghost: %s: %s\n", dir.string().c_str(), ec.message().c_str());
        return 1;
    }
    int bad = 0;
    for (const auto& [key, name] : files) {
        const auto [mode, level] = key;
        const GhostFile::Loaded loaded = GhostFile::Read(dir / name);
        if (loaded) {
            const size_t n = loaded.ghost->count();
            std::fprintf(out, "ok   %-10s %s ghost of level %d: %zu sample%s, best %s\n", name.c_str(),
                         mode == 0 ? "Time" : "Score", level, n, n == 1 ? "" : "s",
                         Number(loaded.ghost->best).dump().c_str());
        } else {
            ++bad;
            std::fprintf(out, "bad  %-10s %s\n", name.c_str(), loaded.error.c_str());
        }
    }
    std::fprintf(out, "%zu ghost file%s in %s, %d unusable\n", files.size(), files.size() == 1 ? "" : "s",
                 dir.string().c_str(), bad);
    // One unusable file is enough for 1, though the rest are still listed; a folder without ghost
    // files gives 0.
    return bad ? 1 : 0;
}

}  // namespace

int RunGhostCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, out);
        return 0;
    }
    if (args.size() == 2 && args[0] == "show") return Show(args[1], out, err);
    // Without DIR the folder is resolved from the game's folder name.
    if (args.size() <= 2 && !args.empty() && args[0] == "check")
        return Check(args.size() == 2 ? std::filesystem::path(args[1]) : engine::DataFolder::Resolve(game::kFolderName).Path(), out, err);
    // Reached only when no form above matched, so a known command here has the wrong number of
    // arguments.
    const std::string what = args.empty()          ? "say show FILE or check [DIR]"
                             : args[0] == "show"  ? "show takes one FILE"
                             : args[0] == "check" ? "check takes at most one DIR"
                                                  : "unknown command '" + args[0] + "'";
    std::fprintf(err, "ridgeline ghost: %s\n%s", what.c_str(), kUsage);
    return 2;
}

}  // namespace app
