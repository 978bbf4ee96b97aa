// The real binary against the reference feed service on 127.0.0.1, through scripted play.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "PublisherTestSupport.h"
#include "support/RunBinary.h"

using namespace publisher_test;

namespace {

// Expects one JSON value per line. A blank or half-written line makes parse throw and so fails the
// test, while a file that cannot be opened gives an empty log.
std::vector<nlohmann::json> ReadLog(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

// An empty key counts by event name alone and leaves the value unused. With a key, each event of
// that name must have the member, because operator[] on a const json object does not allow for a
// missing one.
std::size_t Count(const std::vector<nlohmann::json>& log, const std::string& event, const std::string& key = "",
                  const nlohmann::json& value = nullptr) {
    std::size_t n = 0;
    for (auto& e : log) n += e["event"] == event && (key.empty() || e[key] == value);
    return n;
}

struct GameRun {
    testsupport::RunResult result;
    std::vector<nlohmann::json> log;
};

// Writes the settings and the script into the folder, runs the binary to its end and only then
// reads the events, so the log is complete when it is returned. Settings, script, game data and
// events all live in the given folder; use a new one for each run, or the data of the earlier run
// is carried into the next.
GameRun Play(const testsupport::TempDir& dir, const std::string& endpoint, const nlohmann::json& steps) {
    WriteText(dir.path / "settings.json", nlohmann::json{{"feedEndpoint", endpoint}, {"feedKey", kKey}}.dump());
    WriteText(dir.path / "script.json", nlohmann::json{{"frame_dt", 1.0 / 30}, {"steps", steps}}.dump());
    GameRun r;
    r.result = testsupport::RunGame({"--headless", "--data-dir", dir.File("data"), "--publisher", dir.File("settings.json"),
                                     "--script", dir.File("script.json"), "--events", dir.File("events.jsonl")});
    r.log = ReadLog(dir.File("events.jsonl"));
    return r;
}

}  // namespace

TEST(LoopbackRun, TheTitleScreenShowsTheServedPromotionsAndOpensTheirLinks) {
    testsupport::TempDir dir;
    feedserver::FeedServiceOptions o;
    o.key = kKey;
    // With 2 s between switches, the script's first wait of 6.5 s has room for three, at 2, 4 and
    // 6 s. Together with the first picture that makes the four showings expected below.
    o.smallDelay = 2;
    feedserver::FeedService service(o, feedserver::SamplePromotions());
    ASSERT_TRUE(service.Start());
    // The trip to the garage and back is needed because the big panel takes up its picture only
    // when the title screen is activated again. The 2 s waits after opening and closing let the
    // slide finish before the touches. The first touch lands on the big picture and the second on
    // the small strip, which fixes the order of the links checked below.
    nlohmann::json steps = nlohmann::json::parse(R"([
        {"wait_event": "promo_shown", "where": {"widget": "small"}},
        {"wait": 6.5},
        {"click": "toGarageScreenButton"}, {"wait": 0.5}, {"click": "toTitleScreenButton"},
        {"wait_event": "promo_shown", "where": {"widget": "big"}},
        {"click": "BigAdOpen"}, {"wait": 2.0},
        {"touch_down": [281, 360]}, {"touch_up": [281, 360]}, {"wait": 0.2},
        {"click": "BigAdClose"}, {"wait": 2.0},
        {"touch_down": [1184, 202]}, {"touch_up": [1184, 202]}, {"wait": 0.2},
        {"quit": true}])");
    GameRun r = Play(dir, service.BaseUrl() + "/get.php", steps);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
    // Coming back to the title screen does not ask for the feed again.
    EXPECT_EQ(service.feedRequests(), 1);
    EXPECT_EQ(service.rejectedRequests(), 0);
    EXPECT_EQ(Count(r.log, "feed", "state", "received"), 1u);
    // The small strip rotates on its 2 s delay while the title screen is up.
    EXPECT_GE(Count(r.log, "promo_shown", "widget", "small"), 4u);
    std::vector<std::string> links;
    for (auto& e : r.log)
        if (e["event"] == "link") links.push_back(e["url"]);
    // Fatal, because the lines below index both links.
    ASSERT_EQ(links.size(), 2u);
    // rfind with position 0 tests for a prefix. The rest of the link depends on which promotion
    // the rotation has reached, so it is left open.
    EXPECT_EQ(links[0].rfind(service.BaseUrl() + "/promo/big-", 0), 0u) << links[0];
    EXPECT_EQ(links[1].rfind(service.BaseUrl() + "/promo/small-", 0), 0u) << links[1];
}

TEST(LoopbackRun, AFaultyServiceLeavesThePromotionsHiddenAndTheGameRunsOn) {
    // Nobody listening, garbage, an answer held back past the game's time-out, a huge body.
    struct Case { const char* name; bool running; feedserver::Mode mode; };
    const Case cases[] = {{"stopped", false, feedserver::Mode::Normal}, {"garbage", true, feedserver::Mode::Garbage},
                          {"slow", true, feedserver::Mode::Slow}, {"huge", true, feedserver::Mode::Huge}};
    // Shared by the cases; the first two steps are replaced below for those that wait for a
    // failure.
    nlohmann::json steps = nlohmann::json::parse(R"([
        {"wait_event": "screen", "where": {"name": "TitleScreen"}},
        {"wait": 2.0}, {"click": "toGarageScreenButton"}, {"wait": 0.5}, {"click": "toTitleScreenButton"},
        {"wait": 1.0}, {"quit": true}])");
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        feedserver::FeedServiceOptions o;
        o.key = kKey;
        o.mode = c.mode;
        feedserver::FeedService service(o, feedserver::SamplePromotions());
        ASSERT_TRUE(service.Start());
        std::string endpoint = service.BaseUrl() + "/get.php";
        // Started first even for this case, so that the endpoint names a real port on which nobody
        // listens any more.
        if (!c.running) service.Stop();
        // The request runs on its own thread in real time and a huge body takes a while on a
        // loaded machine: wait (in real seconds) for the failure to be noted, then for the title
        // (the preloader takes 4.5 game seconds), then use the menus.
        nlohmann::json caseSteps = steps;
        // The slow case may quit before its time-out is noted, so it keeps the plain steps and is
        // also left out of the check for a "failed" event at the end.
        if (c.mode != feedserver::Mode::Slow) {
            // Replaced by index: the wait for the title screen and the pause after it must stay
            // the first two entries of the shared steps. The 5 s are enough for the preloader's
            // 4.5 s even when the failure is noted on the first frame.
            caseSteps[0] = nlohmann::json::parse(R"({"wait_event": "feed", "where": {"state": "failed"}, "timeout": 60})");
            caseSteps[1] = nlohmann::json::parse(R"({"wait": 5.0})");
        }
        GameRun r = Play(dir, endpoint, caseSteps);
        // Not fatal, so one failing case does not keep the others from running.
        EXPECT_EQ(r.result.exitCode, 0) << c.name << r.result.output;
        EXPECT_EQ(Count(r.log, "promo_shown"), 0u) << c.name;
        EXPECT_EQ(Count(r.log, "feed", "state", "received"), 0u) << c.name;
        // The first comes after the preloader, the second on the way back from the garage.
        EXPECT_GE(Count(r.log, "screen", "name", "TitleScreen"), 2u) << c.name;  // the menus went on working
        if (c.mode != feedserver::Mode::Slow) {
            EXPECT_GE(Count(r.log, "feed", "state", "failed"), 1u) << c.name;
        }
    }
}

TEST(LoopbackRun, AnInterstitialFollowsTheResultAtThePaceAndCloses) {
    testsupport::TempDir dir;
    WriteText(dir.path / "settings.json",
              nlohmann::json{{"interstitialShowFirstTime", true}, {"interstitialTime", 3}, {"adLoadSeconds", 1}}.dump());
    // Two runs are played: the first must end in an interstitial, the second must not. The 2 s
    // wait after the second result gives a further interstitial time to reach the log before the
    // game quits.
    WriteText(dir.path / "script.json", nlohmann::json::parse(R"({"frame_dt": 0.0333333, "steps": [
        {"wait_event": "run_end", "timeout": 60},
        {"wait_event": "ad", "where": {"kind": "interstitial", "state": "shown"}, "timeout": 5},
        {"wait": 3.2}, {"click": "HouseInterstitialClose"},
        {"wait_event": "ad", "where": {"kind": "interstitial", "state": "closed"}, "timeout": 5},
        {"click": "toTitleScreenButton"}, {"wait": 1.0}, {"click": "playGameButton"},
        {"wait_event": "run_end", "timeout": 60}, {"wait": 2.0}, {"quit": true}]})").dump());
    // Started directly and not through Play(), which writes feed settings and has no way to pass
    // the level and autoplay arguments.
    auto result = testsupport::RunGame({"--headless", "--level", "2", "--autoplay", "--data-dir", dir.File("data"),
                                        "--publisher", dir.File("settings.json"), "--script", dir.File("script.json"),
                                        "--events", dir.File("events.jsonl")});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    auto log = ReadLog(dir.File("events.jsonl"));
    // The first result after level 2 shows one; the next result counts towards the pace.
    std::size_t shown = 0, closed = 0;
    // Other kinds of "ad" event are left out. Each comparison adds 0 or 1, so a second
    // interstitial would show up as a count of 2.
    for (auto& e : log) {
        if (e["event"] != "ad" || e["kind"] != "interstitial") continue;
        shown += e["state"] == "shown";
        closed += e["state"] == "closed";
    }
    EXPECT_EQ(shown, 1u);
    EXPECT_EQ(closed, 1u);
    // Confirms that the second result was reached; without it, a single interstitial would say
    // nothing about the pace.
    EXPECT_EQ(Count(log, "run_end"), 2u);
}
