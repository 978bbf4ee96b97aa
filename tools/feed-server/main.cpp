// ridgeline-feed-server: a promotion feed service for trying the game's promotions locally.
//
//   ridgeline-feed-server --port 8089 --settings my-publisher.json [--dir PICTURES]
//
// The feed key comes from the settings file (its "feedKey"), never from the command line.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "feed-server/FeedService.h"

namespace {

// A signal handler may safely do little more than set a flag of this type; the loop in main polls
// it every 100 ms.
volatile std::sig_atomic_t stop = 0;

const char* kUsage =
    "Usage: ridgeline-feed-server --settings FILE [--port P] [--host H] [--dir PICTURES]\n"
    "                             [--big-delay S] [--small-delay S] [--mode M]\n"
    "  --settings FILE  publisher settings (JSON) whose \"feedKey\" the game shares\n"
    "  --port P         port to listen on (default 8089; 0: any free port, printed)\n"
    "  --host H         address to listen on (default 127.0.0.1)\n"
    "  --dir PICTURES   PNG/JPEG promotions; names starting with \"big\" go to the big panel\n"
    "                   (default: a few drawn sample promotions)\n"
    "  --big-delay S, --small-delay S   switching delays sent in the feed (default 8, 3)\n"
    "  --mode M         normal, or a fault to reproduce: garbage, slow, huge, empty\n";

// The whole string must be a number: for "8x" stod uses one character of two, so it is refused.
// Text without a number, or one out of range, makes stod throw, which also gives false.
bool Number(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    feedserver::FeedServiceOptions o;
    // Replaces the service's own default of 0, which would pick any free port.
    o.port = 8089;
    std::string settings, dir;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // Whatever follows is taken, even if it starts with dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                std::cerr << a << " needs a value\n" << kUsage;
                std::exit(2);
            }
            out = args[++i];
        };
        std::string v;
        double d = 0;
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--settings") value(settings);
        else if (a == "--dir") value(dir);
        else if (a == "--host") value(o.host);
        else if (a == "--port" || a == "--big-delay" || a == "--small-delay") {
            value(v);
            // A port must be whole and within 0 to 65535: "80.5" is refused, while "8e3" passes as
            // 8000.
            if (!Number(v, d) || (a == "--port" && (d < 0 || d > 65535 || d != int(d)))) {
                std::cerr << a << ": not a valid number: " << v << "\n";
                return 2;
            }
            if (a == "--port") o.port = int(d);
            else if (a == "--big-delay") o.bigDelay = float(d);
            else o.smallDelay = float(d);
        } else if (a == "--mode") {
            value(v);
            if (!feedserver::ParseMode(v, o.mode)) {
                std::cerr << "--mode: one of normal, garbage, slow, huge, empty\n";
                return 2;
            }
        } else {
            std::cerr << "unknown option " << a << "\n" << kUsage;
            return 2;
        }
    }
    if (settings.empty()) {
        std::cerr << "--settings FILE is required (it holds the feed key)\n" << kUsage;
        return 2;
    }
    std::ifstream in(settings);
    std::stringstream text;
    text << in.rdbuf();
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    // A file that did not open ends up here too. The order of the tests matters: indexing a
    // missing member would insert a null, so contains comes first. The length is counted in bytes.
    if (!in || doc.is_discarded() || !doc.is_object() || !doc.contains("feedKey") || !doc["feedKey"].is_string() ||
        doc["feedKey"].get<std::string>().size() != 32) {
        std::cerr << settings << ": needs a \"feedKey\" of 32 ASCII characters\n";
        return 2;
    }
    o.key = doc["feedKey"].get<std::string>();

    std::string error;
    auto promotions = dir.empty() ? feedserver::SamplePromotions() : feedserver::LoadPromotions(dir, error);
    // Only LoadPromotions sets error; the sample promotions leave it empty. Failures from here on
    // exit with 1, wrong usage or settings with 2.
    if (!error.empty()) {
        std::cerr << error << "\n";
        return 1;
    }
    feedserver::FeedService service(o, std::move(promotions));
    if (!service.Start()) {
        std::cerr << "cannot listen on " << o.host << ":" << o.port << "\n";
        return 1;
    }
    // Installed only once the service runs; until then the signals keep their earlier effect.
    std::signal(SIGINT, [](int) { stop = 1; });
    std::signal(SIGTERM, [](int) { stop = 1; });
    // Shows the port really bound, which matters with --port 0; endl flushes, so a program reading
    // through a pipe sees the line at once.
    std::cout << "feed on " << service.BaseUrl() << "/get.php" << std::endl;
    while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Stopping first lets the counters settle before they are printed. The first number includes
    // the rejected: five requests, two of them refused, print as 5 and 2.
    service.Stop();
    std::cout << "served " << service.feedRequests() << " feed requests, " << service.rejectedRequests()
              << " rejected" << std::endl;
    return 0;
}
