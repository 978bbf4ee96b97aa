// ridgeline-levelgen: writes the level files content/levels/Level1.json ... Level30.json.
//   ridgeline-levelgen --out content/levels [--level N]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "CompactJson.h"
#include "LevelGenerator.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: ridgeline-levelgen --out DIR [--level N]\n");
    return 2;
}

bool WriteLevel(const std::filesystem::path& dir, int level) {
    auto json = levelgen::LevelGenerator::Generate(levelgen::LevelGenerator::ParamsFor(level));
    auto path = dir / ("Level" + std::to_string(level) + ".json");
    std::ofstream out(path, std::ios::binary);
    out << levelgen::CompactJson::Dump(json);
    if (!out) {
        std::fprintf(stderr, "%s: could not write\n", path.string().c_str());
        return false;
    }
    std::printf("%s: %zu points, %zu ramps, %zu pits, %.0f m\n", path.string().c_str(),
                json["terrain"].size(), json["ramps"].size(), json["deathZones"].size(),
                json["finishX"].get<double>());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    int only = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--level" && i + 1 < argc) only = std::atoi(argv[++i]);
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
        if (only == 0 || n == only) ok = WriteLevel(out, n) && ok;
    return ok ? 0 : 1;
}
