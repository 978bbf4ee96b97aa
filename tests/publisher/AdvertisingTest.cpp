#include <gtest/gtest.h>

#include "PublisherTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "publisher/GoogleMobile_Ads.h"
#include "publisher/GoogleMobile_Ads_Lift.h"
#include "state/ScreenNames.h"

using namespace publisher_test;
using Kesh::GoogleMobile_Ads;

namespace {

class Ads : public ::testing::Test {
protected:
    void Boot(const nlohmann::json& settings, int width = 1280, int height = 720, const std::string& data = "") {
        const std::filesystem::path folder = data.empty() ? dir.path : dir.path / data;
        std::filesystem::create_directories(folder);
        WriteText(folder / "publisher.json", settings.dump());
        game = std::make_unique<game_test::Game>(folder, 7, width, height);
        ASSERT_TRUE(game->BootToTitle());
        ads = &Kesh::Kesh_Controller::instance->googleAds;
    }
    // One result screen of a run of `level`, as the game offers it to the wrapper.
    bool ResultShowsAdvert(int level) {
        game->gc()->lastCurrentLevel = level;
        ads->showInterstitial();
        game->Step();
        auto* shown = ads->network->showing();
        if (shown) CloseAdvert();
        return shown != nullptr;
    }
    void CloseAdvert() {
        auto* shown = ads->network->showing();
        ASSERT_TRUE(shown);
        shown->Close();  // not yet: the countdown runs first
        EXPECT_TRUE(ads->network->showing());
        game->StepSeconds(3.1);
        ads->network->showing()->Close();
        EXPECT_FALSE(ads->network->showing());
        game->StepSeconds(0.6);  // the next one loads in advance
    }
    std::size_t AdEvents(const std::string& kind, const std::string& state) {
        std::size_t n = 0;
        for (auto& e : game->EventsNamed("ad")) n += e["kind"] == kind && e["state"] == state;
        return n;
    }

    testsupport::TempDir dir;
    std::unique_ptr<game_test::Game> game;
    GoogleMobile_Ads* ads = nullptr;
};

}  // namespace

TEST(AdvertisingBanner, SmartBannerHeights) {
    EXPECT_EQ(GoogleMobile_Ads::SmartBannerHeight(1280, 720, 320), 54);
    EXPECT_EQ(GoogleMobile_Ads::SmartBannerHeight(800, 480, 240), 60);
    EXPECT_EQ(GoogleMobile_Ads::SmartBannerHeight(1280, 800, 160), 68);
}

TEST_F(Ads, PacingAndTheLevelOneRule) {
    Boot({{"interstitialTime", 2}, {"adLoadSeconds", 0.5}});
    game->StepSeconds(1);
    ASSERT_TRUE(ads->interstitial && ads->interstitial->IsLoaded());
    std::vector<bool> shown;
    for (int level : {3, 4, 5, 6}) shown.push_back(ResultShowsAdvert(level));
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(ads->interstitialTimeCurrent, 1);
    // Level 1 never shows one but still counts: the next result can show at once.
    EXPECT_FALSE(ResultShowsAdvert(1));
    EXPECT_EQ(ads->interstitialTimeCurrent, 2);
    EXPECT_TRUE(ResultShowsAdvert(2));
    EXPECT_EQ(AdEvents("interstitial", "shown"), 2u);
    EXPECT_EQ(AdEvents("interstitial", "closed"), 2u);
}

TEST_F(Ads, ShowFirstTimeThenThePace) {
    Boot({{"interstitialTime", 2}, {"interstitialShowFirstTime", true}, {"adLoadSeconds", 0.5}});
    game->StepSeconds(1);
    EXPECT_FALSE(ResultShowsAdvert(1));
    std::vector<bool> shown;
    for (int level : {2, 3, 4, 5}) shown.push_back(ResultShowsAdvert(level));
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, true}));
}

TEST_F(Ads, ALateAdvertShowsWhenItArrives) {
    Boot({{"interstitialTime", 0}, {"adLoadSeconds", 20}});
    game->StepSeconds(1);
    ASSERT_FALSE(ads->interstitial->IsLoaded());
    EXPECT_FALSE(ResultShowsAdvert(3));
    EXPECT_TRUE(ads->interstitialShowAfterLoad);
    // The game moves on into the next race; the advert comes in and covers it.
    game->gc()->InitiateGame(1);
    ASSERT_TRUE(game->StepUntil([&] { return ads->network->showing() != nullptr; }, 20));
    CloseAdvert();
    EXPECT_FALSE(ads->interstitialShowAfterLoad);
}

TEST_F(Ads, FailedLoadsAreRetriedTwiceThenOnTheNextEligibleResult) {
    Boot({{"interstitialTime", 0}, {"adLoadSeconds", 0.2}, {"adFailureRate", 1.0}});
    game->StepSeconds(2);
    EXPECT_EQ(AdEvents("interstitial", "failed"), 3u);  // the first load and two retries
    EXPECT_TRUE(ads->interstitialFailedToLoad);
    EXPECT_EQ(ads->interstitialFailedToLoadTime, 0);
    ResultShowsAdvert(3);
    game->StepSeconds(2);
    EXPECT_EQ(AdEvents("interstitial", "failed"), 6u);
    EXPECT_FALSE(ads->network->showing());
    // The banner never loads: it stays off screen.
    EXPECT_FALSE(ads->bannerLoaded);
    EXPECT_FALSE(ads->bannerView->onScreen());
}

TEST_F(Ads, BannerShowsOnlyWhenAskedAndTheLiftMakesRoom) {
    Boot({{"adLoadSeconds", 30}});
    // The preloader asked for the banner; hiding it before its advert arrives keeps it hidden.
    ASSERT_TRUE(ads->bannerViewVisible);
    ads->hideBanner();
    game->StepSeconds(30);
    EXPECT_TRUE(ads->bannerLoaded);
    EXPECT_FALSE(ads->bannerView->onScreen());

    engine::GameObject* title = game->Screen("TitleScreen");
    engine::GameObject* lifted = title->FindDeep("BannerLift");
    ASSERT_TRUE(lifted);
    auto* lift = lifted->GetComponent<Kesh::GoogleMobile_Ads_Lift>();
    auto* rect = lifted->GetComponent<engine::RectTransform>();
    float y = rect->offsetMin().y;
    ads->showBanner();
    game->Step();
    EXPECT_TRUE(ads->bannerView->onScreen());
    EXPECT_FLOAT_EQ(rect->offsetMin().y, y + float(lift->bannerViewSize));
    EXPECT_EQ(lift->bannerViewSize, ads->GetSmartBannerHeight());
    ads->hideBanner();
    game->Step();
    EXPECT_FLOAT_EQ(rect->offsetMin().y, y);
    EXPECT_FALSE(ads->bannerView->onScreen());
}

// The title, garage, mode and controls screens keep every button on screen, above the banner and
// clear of the others at 16:9 and 4:3 (at 4:3 the banner is 90 pixels high: it hid the RACE!
// buttons, and the title's lifted bottom row rose into its middle row; the controls table was
// wider than a 4:3 window), and a tap still reaches them.
TEST_F(Ads, MenuButtonsStayAboveTheBanner) {
    const struct {
        int width, height;
    } sizes[] = {{1280, 720}, {1024, 768}};
    for (auto size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Boot({{"adLoadSeconds", 0.1}}, size.width, size.height, "data" + std::to_string(size.width));
        game->StepSeconds(0.5);
        ASSERT_TRUE(ads->bannerView->onScreen());
        const float banner = float(ads->GetSmartBannerHeight());  // canvas units, from the bottom
        const float width = 600.f * float(size.width) / float(size.height);
        for (const char* name : {screen::Title, screen::Garage, screen::GameMode, screen::Controls}) {
            SCOPED_TRACE(name);
            game->gc()->ShowScreen(name, true);
            game->Step(2);
            engine::GameObject* s = game->Screen(name);
            std::vector<engine::Button*> buttons = s->GetComponentsInChildren<engine::Button>();
            ASSERT_FALSE(buttons.empty());
            std::vector<std::pair<std::string, engine::UIRect>> shown;
            for (engine::Button* b : buttons) {
                if (!b->gameObject().activeInHierarchy()) continue;
                engine::UIRect r = b->gameObject().GetComponent<engine::RectTransform>()->canvasRect();
                EXPECT_GE(r.yMin(), banner) << b->gameObject().name;
                EXPECT_GE(r.xMin(), 0.f) << b->gameObject().name;
                EXPECT_LE(r.xMax(), width) << b->gameObject().name;
                for (auto& [other, o] : shown) {
                    const bool apart = r.xMax() <= o.xMin() || o.xMax() <= r.xMin() || r.yMax() <= o.yMin() ||
                                       o.yMax() <= r.yMin();
                    EXPECT_TRUE(apart) << b->gameObject().name << " overlaps " << other;
                }
                shown.emplace_back(b->gameObject().name, r);
            }
            // Without the banner the screen is at its full size again.
            ads->hideBanner();
            game->Step();
            engine::GameObject* fit = s->FindDeep("BannerFit");
            EXPECT_TRUE(fit);
            if (fit) { EXPECT_FLOAT_EQ(fit->transform.localScale().x, 1.f); }
            ads->showBanner();
            game->Step();
        }
        // A tap on the lifted RACE! button starts the race.
        game->gc()->ShowScreen(screen::Garage, true);
        game->Step(2);
        engine::GameObject* race = game->Screen(screen::Garage)->FindDeep(command::PlayGame);
        ASSERT_TRUE(race);
        ASSERT_TRUE(engine::EventSystem::current()->Click(*race));
        EXPECT_TRUE(game->StepUntil([&] { return game->Shown(screen::Game); }, 10));
        game.reset();
    }
}
