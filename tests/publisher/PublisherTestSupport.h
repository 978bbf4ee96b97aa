// Helpers of the publisher tests: the game booted headless with publisher settings in its
// data folder, the reference feed service on 127.0.0.1, and pictures drawn for it.
#pragma once

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/platform/OsServices.h"
#include "engine/render/Texture.h"
#include "feed-server/FeedService.h"
#include "game/GameTestSupport.h"
#include "publisher/Kesh_Controller.h"

namespace publisher_test {

inline const std::string kKey = "Rk7pQ2vX9mWz4LtB8nYc3HsD6fJg1aEu";

// A PNG of w x h pixels in one colour.
inline std::vector<unsigned char> Png(int w, int h, engine::Color c, const testsupport::TempDir& dir) {
    std::string path = dir.File("p" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    engine::Texture::Solid(w, h, c).SavePng(path);
    auto b = testsupport::ReadBytes(path);
    return {b.begin(), b.end()};
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// The game with publisher.json in its data folder pointing at `endpoint`.
class PublisherGame : public game_test::Game {
public:
    PublisherGame(const testsupport::TempDir& dir, const std::string& endpoint, int width = 1280, int height = 720)
        : Game((WriteSettings(dir, endpoint), dir.path), 7, width, height) {
        host->os()->urlOpener = [](const std::string&) { return true; };  // no browser in tests
    }
    static int WriteSettings(const testsupport::TempDir& dir, const std::string& endpoint) {
        WriteText(dir.path / "publisher.json",
                  nlohmann::json{{"feedEndpoint", endpoint}, {"feedKey", kKey}}.dump());
        return 0;
    }
    Kesh::Kesh_Controller* kc() { return Kesh::Kesh_Controller::instance.get(); }

    // Frames on the manual clock, with a little real time between them for the network.
    bool StepUntilReal(const std::function<bool()>& done, double realSeconds = 10) {
        auto start = std::chrono::steady_clock::now();
        while (!done()) {
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > realSeconds)
                return false;
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    std::size_t PicturesArrived(const std::shared_ptr<Kesh::ObjectsWWW>& list) {
        std::size_t n = 0;
        if (list)
            for (auto& s : list->sprites) n += !s.empty();
        return n;
    }
};

}  // namespace publisher_test
