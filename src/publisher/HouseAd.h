// One advert of the house-ads provider: a banner at the bottom of the screen or an
// interstitial over everything. Loads take the provider's load time and fail at its failure
// rate; the results arrive as events, as an advertising network's would.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/UIEvent.h"

namespace Kesh {

class HouseAdNetwork;

class HouseAd {
public:
    enum class Kind { Banner, Interstitial };

    HouseAd(HouseAdNetwork& network, Kind kind, std::string adUnitId);
    ~HouseAd();
    HouseAd(const HouseAd&) = delete;
    HouseAd& operator=(const HouseAd&) = delete;

    engine::UIEvent<> onAdLoaded;
    engine::UIEvent<> onAdFailedToLoad;
    engine::UIEvent<> onAdClosed;  // interstitials

    void LoadAd();
    bool IsLoaded() const { return loaded_; }
    // A banner shows whenever it is loaded and not hidden; an interstitial shows once, until
    // its close button is pressed.
    void Show();
    void Hide();
    void Destroy();

    Kind kind() const { return kind_; }
    const std::string& adUnitId() const { return adUnitId_; }
    bool loading() const { return loadAt_ >= 0; }
    bool onScreen() const;
    // Interstitial: real seconds until the close button can be pressed.
    float closeCountdown() const { return countdown_; }
    // The close button (interstitials), for input and tests.
    void Close();

private:
    friend class HouseAdNetwork;
    void Tick(double now, float dt);
    // Whether Tick has anything to do at that real time: a load that completes or a close
    // countdown that runs. Tick does nothing at all when this is false.
    bool Due(double now) const;
    // Whether it can fall due later: a load under way or a close countdown left.
    bool WaitsForTime() const { return !destroyed_ && (loadAt_ >= 0 || (kind_ == Kind::Interstitial && countdown_ > 0)); }
    void Build();
    const char* KindName() const { return kind_ == Kind::Banner ? "banner" : "interstitial"; }

    HouseAdNetwork* network_;
    Kind kind_;
    std::string adUnitId_;
    double loadAt_ = -1;  // real time when the pending load completes
    bool loaded_ = false;
    bool wanted_ = false;  // banner: shown unless hidden; interstitial: showing
    bool destroyed_ = false;
    float countdown_ = 0;
    engine::Ref<engine::GameObject> view_;
    engine::Ref<engine::GameObject> closeButton_;
    engine::Ref<engine::GameObject> countdownLabel_;
};

}  // namespace Kesh
