// The advertising wrapper: one banner at the bottom edge, shown only when the game asks, and
// one interstitial kept loaded and shown after result screens at a pace set with the content.
// It is a plain object held by the publisher controller.
#pragma once

#include <string>

namespace Kesh {

class GoogleMobile_Ads {
public:
    // Content: ad-unit ids and the interstitial pace.
    std::string BannerAndroid;
    std::string InterstitialAndroid;
    std::string BanneriOS;
    std::string InterstitialiOS;
    int interstitialTime = 3;
    bool interstitialShowFirstTime = false;

    // The banner: requested, wanted on screen, filled with an advert.
    bool bannerView = false;
    bool bannerViewEventHandlersSet = false;
    bool bannerViewVisible = false;
    bool bannerLoaded = false;

    // The interstitial.
    bool interstitial = false;
    bool interstitialShowAfterLoad = false;
    bool interstitialFailedToLoad = false;
    int interstitialFailedToLoadTime = 2;
    int interstitialTimeCurrent = 0;

    bool noAds = false;

    void Init();
    bool hasAds() const { return !noAds; }
    void RequestBanner();
    void RequestInterstitial();
    void RequestNewInterstitial();
    void showBanner();
    void hideBanner();
    void showInterstitial();
    void Destroy();
};

}  // namespace Kesh
