/*
 * Runs a small HTTP server that plays the game's promotion server: it deciphers and checks a feed
 * request, then answers with an enciphered feed or a chosen fault. Promotions are loaded from a
 * folder or drawn here, handed to the constructor and only read after that, so handlers need no
 * lock for them. Start binds the port, then gives the server its own thread; the mode and counters
 * shared with the caller are atomic, and the replacement feed text has a mutex. Feed links carry
 * the bound port, so they are usable only after Start.
 */
#include "feed-server/FeedService.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "engine/render/Picture.h"
#include "publisher/Encryption.h"

namespace feedserver {

namespace {

// What the game must send: {"php":{"q":"mobile-ads","gid":...,"type":"android"}}.
bool RequestIsValid(const httplib::Request& req, const std::string& key, std::string& why) {
    // The comma operator sets why and then yields false, so a refusal and its reason fit in one
    // statement.
    if (!req.has_param("t") || req.get_param_value("t") != "2") return why = "field t is not 2", false;
    if (!req.has_param("p") || !req.has_param("tim")) return why = "fields p and tim missing", false;
    auto text = Kesh::Encryption::decrypt(req.get_param_value("tim"), req.get_param_value("p"), key);
    if (!text) return why = "the request does not decipher", false;
    // Zero bytes at the end are cut off before parsing; text of nothing but zeros becomes empty,
    // which does not parse and is refused.
    auto end = text->find_last_not_of('\0');
    auto doc = nlohmann::json::parse(text->substr(0, end == std::string::npos ? 0 : end + 1), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("php") || !doc["php"].is_object())
        return why = "the request is not the feed request", false;
    const auto& php = doc["php"];
    // A missing q or type reads as an empty string and fails the comparison. The gid only has to
    // be a string; its content is not checked.
    if (php.value("q", "") != "mobile-ads" || php.value("type", "") != "android" || !php.contains("gid") ||
        !php["gid"].is_string())
        return why = "the request asks for something else", false;
    return true;
}

}  // namespace

// Names must match exactly, in lower case; on an unknown one mode keeps its value.
bool ParseMode(const std::string& text, Mode& mode) {
    static const std::pair<const char*, Mode> names[] = {
        {"normal", Mode::Normal}, {"garbage", Mode::Garbage}, {"slow", Mode::Slow},
        {"huge", Mode::Huge}, {"empty", Mode::Empty}};
    for (auto& [n, m] : names)
        if (text == n) return mode = m, true;
    return false;
}

struct FeedService::Impl {
    httplib::Server server;
};

// mode_ is read from options_ because the parameter has been moved from by then; this relies on
// options_ being declared before mode_.
FeedService::FeedService(FeedServiceOptions options, std::vector<Promotion> promotions)
    : impl_(std::make_unique<Impl>()), options_(std::move(options)), promotions_(std::move(promotions)),
      mode_(options_.mode) {}

// Handlers use this object, so the thread must end before the members go.
FeedService::~FeedService() { Stop(); }

std::string FeedService::BaseUrl() const { return "http://" + options_.host + ":" + std::to_string(port_); }

void FeedService::SetFeedText(std::string text) {
    std::lock_guard lock(textMutex_);
    feedTextOverride_ = std::move(text);
}

// The feed handler calls this with textMutex_ held, so it must not take that lock itself:
// std::mutex is not recursive.
std::string FeedService::FeedText() const {
    // Member order matters: the reader takes promotions by position after "delay".
    nlohmann::ordered_json big = nlohmann::ordered_json::object(), small = nlohmann::ordered_json::object();
    big["delay"] = options_.bigDelay;
    small["delay"] = options_.smallDelay;
    // Each list counts from zero: the five sample promotions give ad0 and ad1 in big-ads, ad0 to
    // ad2 in mini-ads.
    int nb = 0, ns = 0;
    for (const auto& p : promotions_) {
        nlohmann::ordered_json entry = {{"link", BaseUrl() + "/promo/" + p.name}, {"url", BaseUrl() + "/pictures/" + p.name}};
        if (p.big) big["ad" + std::to_string(nb++)] = entry;
        else small["ad" + std::to_string(ns++)] = entry;
    }
    nlohmann::ordered_json feed = nlohmann::ordered_json::object();
    if (ns) feed["mini-ads"] = small;
    if (nb) feed["big-ads"] = big;
    return feed.dump();
}

bool FeedService::Start() {
    auto& s = impl_->server;
    s.Post("/get.php", [this](const httplib::Request& req, httplib::Response& res) {
        // Counted before the check, so feedRequests() includes the rejected ones.
        ++feedRequests_;
        std::string why;
        if (!RequestIsValid(req, options_.key, why)) {
            ++rejected_;
            res.status = 400;
            res.set_content(why + "\n", "text/plain");
            return;
        }
        // Faults are played only for requests that passed the check; a refused one gets status 400
        // in every mode.
        switch (mode_.load()) {
            case Mode::Garbage:
                res.set_content("<html>not the feed</html>", "text/html");
                return;
            case Mode::Empty:
                return;
            case Mode::Huge:
                res.set_content(std::string(8 << 20, '{'), "application/json");
                return;
            case Mode::Slow:
                // Waits in steps of 100 ms, 400 of them for the default 40 seconds, rereading the
                // mode so that SetMode or Stop can end the wait early. The ordinary feed follows.
                for (int i = 0; i < options_.slowSeconds * 10 && mode_.load() == Mode::Slow; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                break;
            case Mode::Normal:
                break;
        }
        std::string text;
        {
            std::lock_guard lock(textMutex_);
            // An empty replacement counts as none, so setting an empty text brings the generated
            // feed back.
            text = feedTextOverride_.empty() ? FeedText() : feedTextOverride_;
        }
        auto e = Kesh::Encryption::encrypt(text, options_.key);
        res.set_content(nlohmann::json{{"tim", e.tim}, {"p", e.p}}.dump(), "application/json");
    });
    s.Get(R"(/pictures/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        for (const auto& p : promotions_) {
            if (p.name != req.matches[1]) continue;
            // PNG files start with the byte 0x89; anything else is sent as JPEG.
            bool png = p.bytes.size() > 1 && p.bytes[0] == 0x89;
            res.set_content(std::string(p.bytes.begin(), p.bytes.end()), png ? "image/png" : "image/jpeg");
            return;
        }
        res.status = 404;
    });
    s.Get(R"(/promo/([^/]+))", [](const httplib::Request& req, httplib::Response& res) {
        std::string name;
        // Replacing character by character keeps the ampersands written here from being escaped
        // again.
        for (char c : std::string(req.matches[1])) {
            if (c == '<') name += "&lt;";
            else if (c == '>') name += "&gt;";
            else if (c == '&') name += "&amp;";
            else if (c == '"') name += "&quot;";
            else name += c;
        }
        res.set_content("<!doctype html><title>Promotion</title><p>Promotion " + name + "</p>",
                        "text/html");
    });
    // Binding happens on the caller's thread, so that a failure can be returned and port_ is known
    // before any request arrives.
    if (options_.port == 0) port_ = s.bind_to_any_port(options_.host);
    else port_ = s.bind_to_port(options_.host, options_.port) ? options_.port : -1;
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { impl_->server.listen_after_bind(); });
    // Gives the new thread up to about two seconds to begin serving, so that a caller can send
    // requests right after Start.
    for (int i = 0; i < 2000 && !s.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void FeedService::Stop() {
    // Nothing to do if Start failed or never ran, or when the destructor follows an explicit Stop.
    if (!thread_.joinable()) return;
    mode_ = Mode::Normal;  // lets a held-back answer go
    impl_->server.stop();
    thread_.join();
}

std::vector<Promotion> LoadPromotions(const std::filesystem::path& dir, std::string& error) {
    std::vector<Promotion> out;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        auto ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (e.is_regular_file() && (ext == ".png" || ext == ".jpg" || ext == ".jpeg")) files.push_back(e.path());
    }
    // A folder that cannot be opened gives an empty iteration, so the error is looked at after the
    // loop.
    if (ec) {
        error = "cannot read " + dir.string() + ": " + ec.message();
        return {};
    }
    // Directory order is unspecified; sorting fixes the ad numbers in the feed.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        Promotion p;
        p.name = f.filename().string();
        p.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The prefix test is case-sensitive: "Big-1.png" goes to the small list.
        p.big = p.name.rfind("big", 0) == 0;
        out.push_back(std::move(p));
    }
    if (out.empty()) error = "no PNG or JPEG pictures in " + dir.string();
    return out;
}

std::vector<Promotion> SamplePromotions() {
    struct Card { const char* name; bool big; unsigned top, bottom; const char* title; const char* line; };
    const Card cards[] = {
        {"big-1-canyon.png", true, 0xe8743b, 0x8c2f1b, "CANYON RUN", "New levels every week"},
        {"big-2-snow.png", true, 0x5aa9e6, 0x1d4e89, "SNOW PEAKS", "Race the ridges in winter"},
        {"small-1-truck.png", false, 0xffc93c, 0xd9822b, "TRUCKS", "Play now"},
        {"small-2-buggy.png", false, 0x7bd389, 0x2a7a3b, "BUGGY", "Play now"},
        {"small-3-moto.png", false, 0xc77dff, 0x5a189a, "MOTO", "Play now"},
    };
    std::vector<Promotion> out;
    for (const Card& c : cards) {
        int w = c.big ? 400 : 200, h = c.big ? 300 : 200;
        engine::Texture t = engine::Picture::Draw(w, h, [&](engine::Graphics& g) {
            engine::Rect r{0, 0, float(w), float(h)};
            g.FillRoundedRectGradient(r, h * 0.08f, engine::Color::Hex(c.top), engine::Color::Hex(c.bottom));
            engine::FontStyle big;
            big.size = h * 0.16f;
            big.bold = true;
            big.color = engine::Color::White();
            big.hAlign = engine::HAlign::Center;
            big.vAlign = engine::VAlign::Middle;
            g.DrawText(c.title, {0, h * 0.2f, float(w), h * 0.3f}, big);
            engine::FontStyle small = big;
            small.size = h * 0.09f;
            small.bold = false;
            g.DrawText(c.line, {0, h * 0.58f, float(w), h * 0.2f}, small);
        });
        // The picture passes through a temporary file to get its PNG bytes; the process id keeps
        // two running services from sharing one.
        std::string path = (std::filesystem::temp_directory_path() / ("ridgeline-feed-" + std::to_string(::getpid()) + "-" + std::string(c.name))).string();
        // A card that cannot be saved is skipped, so the list may come out shorter.
        if (!t.SavePng(path)) continue;
        std::ifstream in(path, std::ios::binary);
        Promotion p{c.name, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, c.big};
        std::filesystem::remove(path);
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace feedserver
