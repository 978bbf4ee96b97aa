// Ghost files: the start-up load of 60 cache files of 2,000 samples each (every level's Time and
// Score ghost) and the write of one new best, each against a bare read or write of the very
// same bytes, interleaved in one run so that both see the same machine and the same disk.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/storage/StorageModule.h"
#include "game/GameController.h"
#include "ghost/GhostFile.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLevels = 30;
constexpr int kSamples = 2000;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// A ghost as the recorder leaves it: a car driving over hills for 400 s, a sample per 0.2 s.
GhostMovementList LongGhost(float best) {
    auto items = std::make_shared<GhostMovementItems>();
    for (int i = 0; i < kSamples; ++i) {
        const float x = float(i) * 2.5f;
        items->push_back(std::make_shared<GhostMovementItem>(engine::Vec3{x, 4.f * std::sin(x * 0.05f), 0},
                                                             engine::Vec3{0, 0, float((i * 7) % 360)},
                                                             i == 0 ? 0.f : 0.2f));
    }
    return GhostMovementList(best, items);
}

std::vector<std::string> CacheNames() {
    std::vector<std::string> names;
    for (const char* prefix : {"btcache", "bscache"})
        for (int i = 0; i < kLevels; ++i) names.push_back(prefix + std::to_string(i));
    return names;
}

// A data folder with every level's two ghosts, and the game's storage on it.
struct GhostFolder {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ridgeline-bench-ghosts-" + std::to_string(getpid()));
    engine::Application app;
    GhostFolder() {
        engine::Log::SetLevel(engine::LogLevel::Warning);
        std::filesystem::create_directories(dir);
        app.AddModule<engine::StorageModule>(engine::DataFolder(dir));
        const GhostMovementList ghost = LongGhost(321.5f);
        for (const auto& name : CacheNames())
            if (!GameController::Save(name, ghost)) std::fprintf(stderr, "cannot write %s\n", name.c_str());
    }
    ~GhostFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Bare read: the file's size, then its bytes in one read.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& p) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    std::vector<std::uint8_t> bytes;
    if (::fstat(fd, &st) == 0) {
        bytes.resize(size_t(st.st_size));
        const ssize_t n = ::read(fd, bytes.data(), bytes.size());
        bytes.resize(n > 0 ? size_t(n) : 0);
    }
    ::close(fd);
    return bytes;
}

// Bare write: the bytes into a file, opened, written and closed; `durable` adds what the game's
// save does to survive a crash (a temporary file, flushed to the disk, renamed over the old one).
bool BareWrite(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes, bool durable) {
    const std::filesystem::path target = durable ? std::filesystem::path(p.string() + ".tmp") : p;
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    if (durable && ok) ok = ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (durable && ok) ok = std::rename(target.c_str(), p.c_str()) == 0;
    return ok;
}

void BM_GhostStartUpLoad(benchmark::State& state) {
    GhostFolder folder;
    const auto names = CacheNames();
    double game = 0, bare = 0;
    size_t bytes = 0, samples = 0;
    long n = 0;
    for (auto _ : state) {
        // Alternate which goes first, so that neither always finds the files warmer.
        for (int pass = 0; pass < 2; ++pass) {
            const bool gameFirst = (n + pass) % 2 == 0;
            const auto t0 = Clock::now();
            if (gameFirst) {
                for (const auto& name : names) {
                    auto g = GameController::Load<GhostMovementList>(name);
                    samples += g ? g->count() : 0;
                    benchmark::DoNotOptimize(g);
                }
                game += Ms(t0, Clock::now());
            } else {
                for (const auto& name : names) {
                    auto b = ReadAll(folder.dir / name);
                    bytes += b.size();
                    benchmark::DoNotOptimize(b);
                }
                bare += Ms(t0, Clock::now());
            }
        }
        ++n;
    }
    if (samples != size_t(n) * names.size() * kSamples) state.SkipWithError("a ghost file did not load");
    state.counters["game_ms"] = game / double(n);
    state.counters["bare_read_ms"] = bare / double(n);
    state.counters["ratio"] = bare > 0 ? game / bare : 0;
    state.counters["file_kB"] = double(bytes) / double(n) / double(names.size()) / 1024.0;
    state.SetLabel("60 files of 2,000 samples: Load (read, decode) / reading the same bytes");
}
BENCHMARK(BM_GhostStartUpLoad)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_GhostWrite(benchmark::State& state) {
    GhostFolder folder;
    const GhostMovementList ghost = LongGhost(123.25f);
    const std::vector<std::uint8_t> bytes = GhostFile::Encode(ghost);
    double game = 0, plain = 0, durable = 0;
    long n = 0;
    bool ok = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ok = GameController::Save("btcache7", ghost) && ok;
        const auto t1 = Clock::now();
        ok = BareWrite(folder.dir / "bare-durable", bytes, true) && ok;
        const auto t2 = Clock::now();
        ok = BareWrite(folder.dir / "bare-plain", bytes, false) && ok;
        const auto t3 = Clock::now();
        game += Ms(t0, t1);
        durable += Ms(t1, t2);
        plain += Ms(t2, t3);
        ++n;
    }
    if (!ok || ReadAll(folder.dir / "btcache7") != bytes) state.SkipWithError("the ghost was not written as encoded");
    state.counters["game_ms"] = game / double(n);
    state.counters["bare_durable_ms"] = durable / double(n);
    state.counters["bare_plain_ms"] = plain / double(n);
    state.counters["ratio_durable"] = durable > 0 ? game / durable : 0;
    state.SetLabel("one ghost of 2,000 samples: Save (encode, temp file, fsync, rename) / the same bytes written");
}
BENCHMARK(BM_GhostWrite)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
