// The advertising wrapper: one banner at the bottom edge, shown only when the game asks, and
// one interstitial kept loaded and shown after result screens at a pace set with the content.
// It is a plain object held by the publisher controller, on the house-ads network.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "publisher/HouseAd.h"
#include "publisher/HouseAdNetwork.h"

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
    std::shared_ptr<HouseAd> bannerView;
    bool bannerViewEventHandlersSet = false;
    bool bannerViewVisible = false;
    bool bannerLoaded = false;

    // The interstitial.
    std::shared_ptr<HouseAd> interstitial;
    bool interstitialShowAfterLoad = false;
    bool interstitialFailedToLoad = false;
    int interstitialFailedToLoadTime = 2;
    int interstitialTimeCurrent = 0;

    bool noAds = false;

    // The advertising network the adverts come from; without one nothing is requested.
    engine::Ref<HouseAdNetwork> network;

    void Init();
    bool hasAds() const { return !noAds; }
    void RequestBanner();
    void RequestInterstitial();
    void RequestNewInterstitial();
    void showBanner();
    void hideBanner();
    void showInterstitial();
    void Destroy();
    // Banner height in layout units of a 600-unit-high screen.
    int GetSmartBannerHeight() const;
    static int SmartBannerHeight(int screenWidth, int screenHeight, float dpi);

    void HandleOnBannerAdLoaded();
    void HandleOnAdLoaded();
    void HandleOnAdClosed();
    void HandleOnAdFailedToLoad();

private:
    void DetachInterstitial();
    int loadedId_ = 0, closedId_ = 0, failedId_ = 0;
};

}  // namespace Kesh
