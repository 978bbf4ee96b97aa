#include <gtest/gtest.h>

#include "PublisherTestSupport.h"
#include "engine/core/Time.h"
#include "support/LocalHttpServer.h"

using namespace publisher_test;
using Kesh::Kesh_Controller;

namespace {

feedserver::FeedServiceOptions Options() {
    feedserver::FeedServiceOptions o;
    o.key = kKey;
    return o;
}

}  // namespace

TEST(FeedRoutine, BuildsTheListsAndTakesOnlyPicturesAboveEightPixels) {
    testsupport::TempDir dir;
    std::vector<feedserver::Promotion> promos = {
        {"big-a.png", Png(64, 48, engine::Color::Hex(0xff0000), dir), true},
        {"small-8.png", Png(8, 8, engine::Color::Hex(0x00ff00), dir), false},
        {"small-9.png", Png(9, 9, engine::Color::Hex(0x0000ff), dir), false},
        {"small-bad.png", {'n', 'o', 't'}, false},
    };
    feedserver::FeedService service(Options(), promos);
    ASSERT_TRUE(service.Start());
    PublisherGame game(dir, service.BaseUrl() + "/get.php");
    ASSERT_TRUE(game.BootToTitle());
    ASSERT_TRUE(game.StepUntilReal([&] {
        return game.PicturesArrived(Kesh_Controller::adsImageBigMobile) == 1 &&
               game.PicturesArrived(Kesh_Controller::adsImageSmallMobile) == 1;
    }));
    auto& small = *Kesh_Controller::adsImageSmallMobile;
    ASSERT_EQ(small.sprites.size(), 3u);
    // Give the failed downloads time to end too: only the 9 x 9 picture is ever taken.
    game.StepUntilReal([] { return false; }, 0.5);
    EXPECT_TRUE(small.sprites[0].empty());
    EXPECT_EQ(small.sprites[1].width(), 9);
    EXPECT_TRUE(small.sprites[2].empty());
    EXPECT_EQ(small.links[1], service.BaseUrl() + "/promo/small-9.png");
    EXPECT_EQ(service.feedRequests(), 1);
    EXPECT_EQ(service.rejectedRequests(), 0);
    EXPECT_TRUE(game.FirstEvent("feed", "state", "received"));
    // The rotation passes over the empty entries: the small list rests on its one picture.
    game.StepSeconds(1);
    EXPECT_EQ(small.current, 1);
}

TEST(FeedRoutine, RotationFollowsTheDelays) {
    testsupport::TempDir dir;
    auto png = Png(20, 20, engine::Color::White(), dir);
    feedserver::FeedService service(Options(), {{"x.png", png, false}});
    ASSERT_TRUE(service.Start());
    // No "delay" in either list; two promotions with the picture each, and one without.
    std::string entry = "{\"link\":\"https://l\",\"url\":\"" + service.BaseUrl() + "/pictures/x.png\"}";
    std::string missing = "{\"link\":\"https://l\",\"url\":\"" + service.BaseUrl() + "/pictures/none.png\"}";
    service.SetFeedText("{\"mini-ads\":{\"a\":" + entry + ",\"b\":" + entry + ",\"c\":" + entry + ",\"d\":" + missing + "},"
                        "\"big-ads\":{\"a\":" + entry + ",\"b\":" + entry + ",\"c\":" + entry + "}}");
    PublisherGame game(dir, service.BaseUrl() + "/get.php");
    ASSERT_TRUE(game.BootToTitle());
    ASSERT_TRUE(game.StepUntilReal([&] {
        return game.PicturesArrived(Kesh_Controller::adsImageSmallMobile) == 2 &&
               game.PicturesArrived(Kesh_Controller::adsImageBigMobile) == 2;
    }));
    auto& small = *Kesh_Controller::adsImageSmallMobile;
    auto& big = *Kesh_Controller::adsImageBigMobile;
    EXPECT_FLOAT_EQ(small.delay, 3.f);
    // Landings on a promotion with a picture, over 10 s: 3 s apart (the entry without a
    // picture is passed over in one frame).
    std::vector<double> landings;
    int at = small.current;
    for (int i = 0; i < 600; ++i) {
        game.Step();
        if (small.current != at && !small.sprites[std::size_t(small.current)].empty())
            landings.push_back(engine::Time::time());
        at = small.current;
    }
    ASSERT_GE(landings.size(), 3u);
    for (std::size_t i = 1; i < landings.size(); ++i) EXPECT_NEAR(landings[i] - landings[i - 1], 3.0, 0.05);
    // The big list without a delay never moves on its own.
    EXPECT_EQ(big.current, 0);
    game.StepSeconds(10);
    EXPECT_EQ(big.current, 0);

    // A small delay of 0 moves on every frame; a pause holds it.
    small.delay = 0;
    game.StepSeconds(3.1);  // the switch already due keeps its time
    int before = small.current;
    game.Step();
    EXPECT_NE(small.current, before);
    engine::Time::SetTimeScale(0);
    game.Step(2);  // an entry without a picture is still passed over, once
    before = small.current;
    game.Step(5);
    EXPECT_EQ(small.current, before);
    engine::Time::SetTimeScale(1);
}

TEST(FeedRoutine, AnUnreachableServiceIsAskedAgainEveryThirtyGameSeconds) {
    int port;
    {
        testsupport::LocalHttpServer probe;
        probe.Start();
        port = probe.port();
    }
    testsupport::TempDir dir;
    PublisherGame game(dir, "http://127.0.0.1:" + std::to_string(port) + "/get.php");
    ASSERT_TRUE(game.BootToTitle());
    ASSERT_TRUE(game.StepUntilReal([&] { return game.EventsNamed("feed").size() >= 2; }));
    auto failed = game.EventsNamed("feed");
    EXPECT_EQ(failed[0]["state"], "requested");
    EXPECT_EQ(failed[1]["state"], "failed");
    double firstFail = failed[1]["t"];
    // A pause does not count towards the wait.
    engine::Time::SetTimeScale(0);
    game.StepSeconds(40);
    EXPECT_EQ(game.EventsNamed("feed").size(), 2u);
    engine::Time::SetTimeScale(1);
    ASSERT_TRUE(game.StepUntil([&] { return game.EventsNamed("feed").size() >= 3; }, 31));
    double again = game.EventsNamed("feed")[2]["t"];
    EXPECT_NEAR(again - firstFail, 30.0, 0.05);
    EXPECT_FALSE(Kesh_Controller::adsImageBigMobile);
    EXPECT_FALSE(Kesh_Controller::adsImageSmallMobile);
}

TEST(FeedRoutine, AnswersOutsideTheProtocolEndTheFeedWithoutRetry) {
    struct Case { feedserver::Mode mode; const char* cause; };
    const Case cases[] = {
        {feedserver::Mode::Garbage, "not a JSON object"},
        {feedserver::Mode::Empty, "empty response"},
        {feedserver::Mode::Huge, "larger than the limit"},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        auto o = Options();
        o.mode = c.mode;
        feedserver::FeedService service(o, {});
        ASSERT_TRUE(service.Start());
        PublisherGame game(dir, service.BaseUrl() + "/get.php");
        ASSERT_TRUE(game.BootToTitle());
        ASSERT_TRUE(game.StepUntilReal([&] { return game.FirstEvent("feed", "state", "failed").has_value(); }));
        auto failed = *game.FirstEvent("feed", "state", "failed");
        EXPECT_NE(failed["reason"].get<std::string>().find(c.cause), std::string::npos) << failed.dump();
        // A too large answer is a failed transfer and is asked again; the others end the feed.
        game.StepSeconds(31);
        game.StepUntilReal([] { return false; }, 0.3);
        EXPECT_EQ(service.feedRequests(), c.mode == feedserver::Mode::Huge ? 2 : 1);
        EXPECT_FALSE(Kesh_Controller::adsImageSmallMobile);
        EXPECT_FALSE(game.Screen("TitleScreen")->FindDeep("BigAdPanel")->activeSelf());
    }
}

TEST(FeedRoutine, ASlowServiceHoldsUpNoFrame) {
    testsupport::TempDir dir;
    auto o = Options();
    o.mode = feedserver::Mode::Slow;
    o.slowSeconds = 3;
    feedserver::FeedService service(o, {});
    ASSERT_TRUE(service.Start());
    PublisherGame game(dir, service.BaseUrl() + "/get.php");
    ASSERT_TRUE(game.BootToTitle());
    ASSERT_TRUE(game.StepUntilReal([&] { return service.feedRequests() == 1; }));
    // While the answer is held back, frames go on at full speed: 10 game seconds in far less
    // than the 3 s the service waits.
    auto start = std::chrono::steady_clock::now();
    game.StepSeconds(10);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.5);
    EXPECT_FALSE(game.FirstEvent("feed", "state", "received"));
}
