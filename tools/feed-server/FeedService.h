// A reference promotion feed service: checks the enciphered request on POST /get.php, answers
// with the enciphered feed, and serves its pictures and a landing page for each promotion.
// Used by ridgeline-feed-server and by the loopback tests.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace feedserver {

struct Promotion {
    std::string name;                  // file name, also the landing page's name
    std::vector<unsigned char> bytes;  // the picture file
    bool big = false;
};

// How the service answers the feed request; the others than Normal reproduce faults.
enum class Mode { Normal, Garbage, Slow, Huge, Empty };
bool ParseMode(const std::string& text, Mode& mode);

struct FeedServiceOptions {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    std::string key;
    float bigDelay = 8;
    float smallDelay = 3;
    Mode mode = Mode::Normal;
    int slowSeconds = 40;  // Slow: how long the feed request is held back
};

class FeedService {
public:
    FeedService(FeedServiceOptions options, std::vector<Promotion> promotions);
    ~FeedService();
    FeedService(const FeedService&) = delete;
    FeedService& operator=(const FeedService&) = delete;

    // Binds and serves from a thread; false when the address cannot be bound.
    bool Start();
    void Stop();
    int port() const { return port_; }
    std::string BaseUrl() const;

    // The feed text the service sends (before enciphering).
    std::string FeedText() const;
    void SetMode(Mode m) { mode_ = m; }
    int feedRequests() const { return feedRequests_; }
    int rejectedRequests() const { return rejected_; }
    // The feed text replaces the generated one (tests of the reader's edge cases).
    void SetFeedText(std::string text);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    FeedServiceOptions options_;
    std::vector<Promotion> promotions_;
    std::atomic<Mode> mode_;
    std::atomic<int> feedRequests_{0}, rejected_{0};
    std::mutex textMutex_;
    std::string feedTextOverride_;
    int port_ = 0;
    std::thread thread_;
};

// Pictures of a folder: PNG and JPEG files in name order; names starting with "big" go to the
// big list, the rest to the small one.
std::vector<Promotion> LoadPromotions(const std::filesystem::path& dir, std::string& error);
// A few drawn promotions of the game's own, for running the service without a folder.
std::vector<Promotion> SamplePromotions();

}  // namespace feedserver
