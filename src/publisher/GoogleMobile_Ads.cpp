/*
 * Requests one banner and one interstitial from the network and answers their events. Each request
 * creates an advert, attaches listeners and starts its load; the handlers run later, when the
 * network ticks the advert or its close button is pressed. Closing an interstitial requests the
 * next one, and a failed load is retried a limited number of times. The network must be set before
 * Init, because the requests return without one.
 */
#include "publisher/GoogleMobile_Ads.h"

#include <cmath>

#include "engine/core/EventLog.h"
#include "engine/ui/UIModule.h"
#include "state/GameEvents.h"
#include "state/GameState.h"

namespace Kesh {

void GoogleMobile_Ads::Init() {
    RequestBanner();
    interstitialShowAfterLoad = false;
    interstitialFailedToLoad = false;
    interstitialFailedToLoadTime = 2;
    RequestNewInterstitial();
}

void GoogleMobile_Ads::RequestBanner() {
    if (!network) return;
    if (bannerView) bannerView->Destroy();
    // Set before the load starts, because HouseAd::Build reads the height from the network when
    // the load completes.
    network->bannerHeight = GetSmartBannerHeight();
    bannerView = network->CreateBanner(BannerAndroid);
    // The banner shows by itself once loaded, as the network's banners do; the handler hides
    // it again unless the game has asked for it.
    bannerView->Show();
    if (!bannerViewEventHandlersSet) bannerViewEventHandlersSet = true;
    bannerView->onAdLoaded.AddListener([this] { HandleOnBannerAdLoaded(); });
    bannerView->LoadAd();
}

void GoogleMobile_Ads::HandleOnBannerAdLoaded() {
    bannerLoaded = true;
    // Tick raises onAdLoaded before it checks whether the banner is wanted, so hiding here cancels
    // the Show from RequestBanner before anything appears.
    if (!bannerViewVisible && bannerView) bannerView->Hide();
}

void GoogleMobile_Ads::RequestInterstitial() {
    interstitialShowAfterLoad = false;
    interstitialFailedToLoad = false;
    interstitialFailedToLoadTime = 2;
    RequestNewInterstitial();
}

void GoogleMobile_Ads::DetachInterstitial() {
    if (!interstitial) return;
    // Listeners go first, so that the discarded advert cannot call back into the wrapper while its
    // replacement loads.
    interstitial->onAdLoaded.RemoveListener(loadedId_);
    interstitial->onAdClosed.RemoveListener(closedId_);
    interstitial->onAdFailedToLoad.RemoveListener(failedId_);
    interstitial->Destroy();
    interstitial.reset();
}

void GoogleMobile_Ads::RequestNewInterstitial() {
    if (!network) return;
    DetachInterstitial();
    interstitial = network->CreateInterstitial(InterstitialAndroid);
    loadedId_ = interstitial->onAdLoaded.AddListener([this] { HandleOnAdLoaded(); });
    closedId_ = interstitial->onAdClosed.AddListener([this] { HandleOnAdClosed(); });
    failedId_ = interstitial->onAdFailedToLoad.AddListener([this] { HandleOnAdFailedToLoad(); });
    interstitial->LoadAd();
}

void GoogleMobile_Ads::HandleOnAdLoaded() {
    interstitialFailedToLoad = false;
    if (interstitialShowAfterLoad && interstitial) interstitial->Show();
}

void GoogleMobile_Ads::HandleOnAdClosed() {
    interstitialShowAfterLoad = false;
    RequestNewInterstitial();
}

void GoogleMobile_Ads::HandleOnAdFailedToLoad() {
    interstitialFailedToLoad = true;
    // With 2 retries, the first failure leaves 1, the second 0, and the third stops with
    // interstitialFailedToLoad set, until showInterstitial or a new request starts again.
    if (interstitialFailedToLoadTime > 0) {
        --interstitialFailedToLoadTime;
        RequestNewInterstitial();
    }
}

void GoogleMobile_Ads::showBanner() {
    if (noAds || !bannerView) return;
    if (!bannerViewVisible) engine::EventLog::Emit(events::Banner, {{"visible", true}});
    bannerViewVisible = true;
    bannerView->Show();
}

void GoogleMobile_Ads::hideBanner() {
    if (!bannerView) return;
    if (bannerViewVisible) engine::EventLog::Emit(events::Banner, {{"visible", false}});
    bannerViewVisible = false;
    bannerView->Hide();
}

void GoogleMobile_Ads::showInterstitial() {
    if (noAds) return;
    int lastLevel = GameState::Current() ? GameState::Current()->lastCurrentLevel : 0;
    // With interstitialTime 3, three calls raise the counter from 0 to 3 and the fourth goes on.
    // interstitialShowFirstTime skips that wait once, but not the level condition.
    if ((interstitialTimeCurrent < interstitialTime && !interstitialShowFirstTime) || lastLevel < 2) {
        ++interstitialTimeCurrent;
        return;
    }
    interstitialShowFirstTime = false;
    interstitialTimeCurrent = 0;
    if (!interstitial) return;
    if (interstitial->IsLoaded()) {
        interstitial->Show();
        return;
    }
    interstitialShowAfterLoad = true;
    // The flag also stays set during a retry, so a call at that moment replaces the retry with a
    // fresh load.
    if (interstitialFailedToLoad) {
        interstitialFailedToLoad = false;
        interstitialFailedToLoadTime = 2;
        RequestNewInterstitial();
    }
}

void GoogleMobile_Ads::Destroy() {
    if (bannerView) {
        bannerViewVisible = false;
        bannerView->Destroy();
        bannerView.reset();
    }
    DetachInterstitial();
}

// Works from the shorter side, which must be above zero because it divides. For 1280x720 at 160
// dpi, p is 1, 720 falls in the 50 step, and 50 * 600 / 720 = 41.7 rounds up to 42.
int GoogleMobile_Ads::SmartBannerHeight(int screenWidth, int screenHeight, float dpi) {
    float s = float(std::min(screenWidth, screenHeight));
    float p = dpi / 160.f;
    float dp = s <= 400 * p ? 32.f : s <= 720 * p ? 50.f : 90.f;
    return int(std::ceil(dpi * dp / 160.f * (600.f / s)));
}

int GoogleMobile_Ads::GetSmartBannerHeight() const {
    auto* ui = engine::UIModule::Current();
    engine::Vec2 size = ui ? ui->screenSize() : engine::Vec2{1280, 720};
    float dpi = ui ? ui->screenDpi : 160.f;
    return SmartBannerHeight(int(size.x), int(size.y), dpi);
}

}  // namespace Kesh
