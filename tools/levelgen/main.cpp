// ridgeline-levelgen: writes the level files content/levels/Level1.json ... Level30.json.
//   ridgeline-levelgen --out content/levels [--level N] [--no-limits | --limits T1,T2,...,T30]
// --no-limits writes every level without its time limit (for measuring the limits); --limits
// writes them with these limits (whole seconds, 0: none) instead of the generator's table, for
// trying limits before they go into the table.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CompactJson.h"
#include "LevelGenerator.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: ridgeline-levelgen --out DIR [--level N] [--no-limits | --limits T1,T2,...,T%d]\n",
                 levelgen::LevelGenerator::kLevels);
    return 2;
}

// One whole number of seconds from 0 to an hour per level, comma separated.
bool ParseLimits(const std::string& text, std::vector<int>& out) {
    out.clear();
    size_t at = 0;
    while (at <= text.size()) {
        const size_t comma = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, comma - at);
        if (item.empty() || item.size() > 4 || item.find_first_not_of("0123456789") != std::string::npos) return false;
        const int v = std::stoi(item);
        if (v > 3600) return false;
        out.push_back(v);
        at = comma + 1;
    }
    return int(out.size()) == levelgen::LevelGenerator::kLevels;
}

// limits: the table's (empty), or every level's own; `table` false: none at all.
bool WriteLevel(const std::filesystem::path& dir, int level, bool table, const std::vector<int>& limits) {
    auto params = levelgen::LevelGenerator::ParamsFor(level);
    if (!table) params.timeLimit = 0;
    else if (!limits.empty()) params.timeLimit = limits[size_t(level - 1)];
    auto made = levelgen::LevelGenerator::Build(params);
    const auto& json = made.file;
    auto path = dir / ("Level" + std::to_string(level) + ".json");
    std::ofstream out(path, std::ios::binary);
    out << levelgen::CompactJson::Dump(json);
    if (!out) {
        std::fprintf(stderr, "%s: could not write\n", path.string().c_str());
        return false;
    }
    std::string pieces;
    for (auto& p : made.pieces)
        pieces += std::string(pieces.empty() ? "" : ", ") + levelgen::GroundName(p.kind) + " " + std::to_string(int(p.x0));
    std::printf("%s: %zu points, %.0f m: %s\n", path.string().c_str(), json["terrain"].size(),
                json["finishX"].get<double>(), pieces.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    int only = 0;
    bool limits = true;
    std::vector<int> given;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--level" && i + 1 < argc) only = std::atoi(argv[++i]);
        else if (a == "--no-limits") limits = false;
        else if (a == "--limits" && i + 1 < argc) {
            if (!ParseLimits(argv[++i], given)) {
                std::fprintf(stderr, "--limits: %d whole numbers of seconds (0 to 3600), comma separated\n",
                             levelgen::LevelGenerator::kLevels);
                return 2;
            }
        } else return Usage();
    }
    if (out.empty() || (!limits && !given.empty())) return Usage();
    if (only < 0 || only > levelgen::LevelGenerator::kLevels) {
        std::fprintf(stderr, "--level: 1 to %d\n", levelgen::LevelGenerator::kLevels);
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    bool ok = true;
    for (int n = 1; n <= levelgen::LevelGenerator::kLevels; ++n)
        if (only == 0 || n == only) ok = WriteLevel(out, n, limits, given) && ok;
    return ok ? 0 : 1;
}
