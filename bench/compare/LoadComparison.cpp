// Loading the longest level as a player waits for it: the game's scene load (read, parse,
// validate, build the objects, bodies and art) and the frame it first runs in, against a bare
// program that reads and parses the same file and builds the same Box2D world (every body and
// shape the game's load made), then steps it once.
#include "compare/Comparison.h"

#include <fstream>
#include <sstream>

#include "app/GameHost.h"
#include "compare/BareWorld.h"
#include "content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace compare {

namespace {
constexpr int kLoadsPerRound = 10;
}

Figure CompareLevelLoad(const Options& o) {
    Figure f;
    f.name = "load";
    f.what = "loading Level" + std::to_string(o.level) + " and running its first frame: the game's scene load against reading, parsing and building the same Box2D world bare";
    f.unit = "CPU ms per load";
    engine::Log::SetLevel(engine::LogLevel::Error);
    const std::string scene = "Level" + std::to_string(o.level);
    const std::string path = content::ContentLibrary().LevelPath(o.level);

    auto data = std::filesystem::temp_directory_path() / "ridgeline-compare-load";
    app::HostOptions h;
    h.headless = true;
    h.render = false;
    h.dataDir = data;
    app::GameHost host(h);
    auto& a = host.app();
    a.scenes().LoadScene(scene);
    a.Step(1.0 / 30);
    const WorldSnapshot snapshot = WorldSnapshot::Take(*host.physics());
    size_t bodies = snapshot.bodies.size(), fixtures = 0;
    for (auto& b : snapshot.bodies) fixtures += b.fixtures.size();

    auto game = [&] {
        double total = 0;
        for (int i = 0; i < kLoadsPerRound; ++i) {
            a.Step(1.0 / 30);  // a frame between loads, as in the game
            total += CpuSeconds([&] {
                a.scenes().LoadScene(scene);
                a.Step(1.0 / 30);
            });
        }
        return 1000 * total / kLoadsPerRound;
    };
    auto bare = [&] {
        double total = 0;
        for (int i = 0; i < kLoadsPerRound; ++i) {
            total += CpuSeconds([&] {
                std::ifstream in(path, std::ios::binary);
                std::stringstream text;
                text << in.rdbuf();
                auto doc = nlohmann::json::parse(text.str(), nullptr, false);
                if (doc.is_discarded()) std::abort();
                BareWorld world(snapshot);
                world.Step(0.02f, MotorStep{});
            });
        }
        return 1000 * total / kLoadsPerRound;
    };
    Interleave(f, o.rounds, game, bare);
    f.notes = {{"bodies", bodies}, {"fixtures", fixtures}, {"file", path}};
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return f;
}

}  // namespace compare
