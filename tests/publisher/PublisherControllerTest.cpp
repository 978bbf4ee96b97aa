/*
 * Covers the controller's helpers and links, and the settings behind them. The controller tests
 * call static helpers directly, or boot a game and compare the captured link events in order. The
 * settings tests apply JSON to a PublisherSettings, where bad members are returned as problems and
 * do not stop the rest from being used. The last test boots a host with an unusable key while the
 * log goes to a sink of its own; sink and level belong to the whole process, so it sets both again
 * at its end.
 */
#include <gtest/gtest.h>

#include "PublisherTestSupport.h"
#include "engine/core/Log.h"
#include "engine/platform/OsServices.h"
#include "publisher/PublisherSettings.h"

using namespace publisher_test;
using Kesh::Kesh_Controller;

TEST(PublisherController, AddOrdinal) {
    // 11, 12, 13 and 111 take "th" in spite of their last digit, while 21 and 101 follow theirs.
    // Zero and negative numbers come back without a suffix.
    const std::pair<int, const char*> cases[] = {{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"},
                                                 {12, "12th"}, {13, "13th"}, {21, "21st"}, {22, "22nd"},
                                                 {101, "101st"}, {111, "111th"}, {0, "0"}, {-3, "-3"}};
    for (auto [v, text] : cases) EXPECT_EQ(Kesh_Controller::AddOrdinal(v), text) << v;
}

TEST(PublisherController, RandomIncludesBothEnds) {
    engine::Application app;
    EXPECT_EQ(Kesh_Controller::Random(3, 3), 3);
    bool low = false, high = false;
    // Stops as soon as both ends have been drawn. With six possible values, 2000 draws that miss
    // one end are practically out of the question for an even generator.
    for (int i = 0; i < 2000 && !(low && high); ++i) {
        int v = Kesh_Controller::Random(0, 5);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 5);
        low |= v == 0;
        high |= v == 5;
    }
    EXPECT_TRUE(low && high);
}

TEST(PublisherController, LinksCarryTheSettingsAndTheirTags) {
    testsupport::TempDir dir;
    PublisherGame game(dir, "");
    ASSERT_TRUE(game.BootToTitle());
    auto* kc = game.kc();
    // The blanks and the tab show the difference between the two names: NameLink is trimmed before
    // it goes into a path, while GameName goes into utm_campaign with its spaces.
    kc->NameLink = "  ridge-run \t";
    kc->GameName = " Ridge Run ";
    kc->OpenWalkthroughGameLink();
    kc->OpenPlayFullGameLink();
    kc->OpenPreloaderGameLink();
    kc->OpenFacebookLink();
    // Changing the site switches both the store search and the Facebook page, as the last two
    // expected links show.
    kc->WebSite = Kesh::WebSiteEnum::OstrelGames;
    kc->OpenMoreGamesLink();
    kc->OpenFacebookLink();
    // The flag tells whether the link was handed to the opener.
    std::vector<std::pair<std::string, bool>> links;
    for (auto& e : game.EventsNamed("link")) links.emplace_back(e["url"], e["opened"]);
    const std::string d = "https://www.dunmarchgames.com";
    const std::vector<std::pair<std::string, bool>> expected = {
        {d + "/games/walkthrough/ridge-run.html?utm_source=mobile&utm_medium=game&utm_content=walkthrough&utm_campaign= Ridge Run ", true},
        {d + "/games/ridge-run.html?utm_source=mobile&utm_medium=game&utm_content=exclusive&utm_campaign= Ridge Run ", true},
        {d + "/?utm_source=mobile&utm_medium=game&utm_content=preloader&utm_campaign= Ridge Run ", true},
        {"fb://page/193847562019384", false},  // not a web address: never handed to the opener
        {"market://search?q=pub:OstrelGames", false},
        {"fb://page/284716503921847", false},
    };
    EXPECT_EQ(links, expected);
    EXPECT_EQ(kc->GetAdsCampain(), "?utm_source=mobile&utm_medium=game&utm_content=ads&utm_campaign= Ridge Run ");

    kc->ShowToast("Tap again to exit");
    EXPECT_EQ(kc->toastString, "Tap again to exit");
    EXPECT_TRUE(game.host->os()->toastVisible());
}

TEST(PublisherSettings, ContentFileThenDataFolderThenCommandLine) {
    Kesh::PublisherSettings s;
    EXPECT_TRUE(s.ApplyFile(std::filesystem::path(RIDGELINE_SOURCE_DIR) / "content/publisher.json").empty());
    EXPECT_FALSE(s.FeedConfigured());  // shipped without an endpoint: the feed is off
    EXPECT_EQ(s.gameId, "ridgeline-rally");
    EXPECT_EQ(s.site[1], "https://www.ostrelgames.com");

    // A later file overrides only what it names.
    EXPECT_TRUE(s.Apply(R"({"feedEndpoint":"http://127.0.0.1:1/get.php","feedKey":")" + kKey + R"("})").empty());
    EXPECT_TRUE(s.FeedConfigured());
    EXPECT_EQ(s.gameId, "ridgeline-rally");

    // One problem for each member: a wrong type, an unknown name, a negative time and a rate of 2.
    auto problems = s.Apply(R"({"feedKey":7,"colour":"red","interstitialTime":-1,"adFailureRate":2})");
    EXPECT_EQ(problems.size(), 4u);
    // A refused value leaves the earlier one in place.
    EXPECT_EQ(s.feedKey, kKey);
    EXPECT_EQ(s.Apply("[]").size(), 1u);
    // A key of the wrong length leaves the feed off.
    s.Apply(R"({"feedKey":"short"})");
    EXPECT_FALSE(s.FeedConfigured());
}

TEST(PublisherSettings, TheKeyIsNeverLogged) {
    testsupport::TempDir dir;
    std::vector<std::string> lines;
    // The sink holds a reference to lines, so it has to be removed before lines goes out of scope.
    engine::Log::SetSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    engine::Log::SetLevel(engine::LogLevel::Debug);
    {
        // A key one character short, and an endpoint nobody answers on.
        WriteText(dir.path / "publisher.json",
                  nlohmann::json{{"feedEndpoint", "http://127.0.0.1:9/get.php"}, {"feedKey", kKey.substr(1)}}.dump());
        app::HostOptions o;
        o.dataDir = dir.path;
        o.captureEvents = true;
        app::GameHost host(o);
        ASSERT_TRUE(host.Boot());
        // 6 s take the game past the preloader's 4.5 s and onto the title screen.
        host.app().StepSeconds(6, 1.0 / 60);
        // Searching for the 31 characters in use would find the full key as well, since they are
        // its tail.
        for (auto& e : host.app().events().captured()) EXPECT_EQ(e.dump().find(kKey.substr(1)), std::string::npos);
    }
    engine::Log::SetSink(nullptr);
    engine::Log::SetLevel(engine::LogLevel::Warning);
    bool saidWhy = false;
    for (auto& l : lines) {
        EXPECT_EQ(l.find(kKey.substr(1)), std::string::npos) << l;
        saidWhy |= l.find("feed key must be 32") != std::string::npos;
    }
    // Without this check, a host that said nothing at all about the bad key would pass too.
    EXPECT_TRUE(saidWhy);
}
