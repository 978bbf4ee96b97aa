#include "publisher/GoogleMobile_Ads.h"

#include "engine/core/EventLog.h"
#include "state/GameEvents.h"
#include "state/GameState.h"

namespace Kesh {

// No advertising network is linked into desktop builds: requests create the banner and the
// interstitial objects but no advert ever arrives, so nothing covers the game.

void GoogleMobile_Ads::Init() {
    RequestBanner();
    interstitialShowAfterLoad = false;
    interstitialFailedToLoad = false;
    interstitialFailedToLoadTime = 2;
    RequestNewInterstitial();
}

void GoogleMobile_Ads::RequestBanner() {
    bannerView = true;
    bannerViewEventHandlersSet = true;
}

void GoogleMobile_Ads::RequestInterstitial() {
    interstitialShowAfterLoad = false;
    interstitialFailedToLoad = false;
    interstitialFailedToLoadTime = 2;
    RequestNewInterstitial();
}

void GoogleMobile_Ads::RequestNewInterstitial() { interstitial = true; }

void GoogleMobile_Ads::showBanner() {
    if (noAds || !bannerView) return;
    if (!bannerViewVisible) engine::EventLog::Emit(events::Banner, {{"visible", true}});
    bannerViewVisible = true;
}

void GoogleMobile_Ads::hideBanner() {
    if (!bannerView) return;
    if (bannerViewVisible) engine::EventLog::Emit(events::Banner, {{"visible", false}});
    bannerViewVisible = false;
}

void GoogleMobile_Ads::showInterstitial() {
    if (noAds) return;
    int lastLevel = GameState::Current() ? GameState::Current()->lastCurrentLevel : 0;
    if ((interstitialTimeCurrent < interstitialTime && !interstitialShowFirstTime) || lastLevel < 2) {
        ++interstitialTimeCurrent;
        return;
    }
    interstitialShowFirstTime = false;
    interstitialTimeCurrent = 0;
    if (!interstitial) return;
    // The advert is never loaded here: it would show once it arrives.
    interstitialShowAfterLoad = true;
    if (interstitialFailedToLoad) {
        interstitialFailedToLoad = false;
        interstitialFailedToLoadTime = 2;
        RequestNewInterstitial();
    }
}

void GoogleMobile_Ads::Destroy() {
    if (bannerView) {
        bannerViewVisible = false;
        bannerView = false;
    }
    interstitial = false;
}

}  // namespace Kesh
