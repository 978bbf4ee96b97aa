// ridgeline-levelgen: writes the level files content/levels/Level1.json ... Level30.json.
//   ridgeline-levelgen --out content/levels [--level N] [--no-limits]
// --no-limits writes every level without its time limit (for measuring the limits).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "CompactJson.h"
#include "LevelGenerator.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: ridgeline-levelgen --out DIR [--level N] [--no-limits]\n");
    return 2;
}

bool WriteLevel(const std::filesystem::path& dir, int level, bool limits) {
    auto params = levelgen::LevelGenerator::ParamsFor(level);
    if (!limits) params.timeLimit = 0;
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
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--level" && i + 1 < argc) only = std::atoi(argv[++i]);
        else if (a == "--no-limits") limits = false;
        else return Usage();
    }
    if (out.empty()) return Usage();
    if (only < 0 || only > levelgen::LevelGenerator::kLevels) {
        std::fprintf(stderr, "--level: 1 to %d\n", levelgen::LevelGenerator::kLevels);
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    bool ok = true;
    for (int n = 1; n <= levelgen::LevelGenerator::kLevels; ++n)
        if (only == 0 || n == only) ok = WriteLevel(out, n, limits) && ok;
    return ok ? 0 : 1;
}
