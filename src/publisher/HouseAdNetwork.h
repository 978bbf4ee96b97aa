// The game's own advertising network: shows its promotions (other levels, cars, the feed's
// entries) as a banner and as interstitials, on a canvas above everything. Load time and
// failure rate are settings, so every path of the advertising wrapper can be driven.
#pragma once

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Texture.h"
#include "publisher/HouseAd.h"

namespace Kesh {

struct HouseAdCreative {
    std::string title;
    std::string line;
    engine::Texture picture;  // shown instead of the texts when present
};

class HouseAdNetwork : public engine::ComponentOf<HouseAdNetwork, engine::Behaviour> {
public:
    ENGINE_COMPONENT(HouseAdNetwork)

    float loadSeconds = 1;    // real seconds a load takes
    float failureRate = 0;    // 0..1: share of loads that fail
    float closeAfterSeconds = 3;  // interstitial countdown before it can be closed
    int bannerHeight = 54;    // canvas units
    std::function<HouseAdCreative()> nextCreative;

    std::shared_ptr<HouseAd> CreateBanner(const std::string& adUnitId);
    std::shared_ptr<HouseAd> CreateInterstitial(const std::string& adUnitId);
    // The interstitial on screen, if any.
    HouseAd* showing() const;

    void Update() override;
    void OnDestroy() override;

private:
    friend class HouseAd;
    bool DrawFailure();
    HouseAdCreative Creative();
    std::vector<std::weak_ptr<HouseAd>> ads_;
    // Update's copy of ads_ (handlers may add or remove adverts while it ticks), kept between
    // frames so that its storage is not allocated again each frame.
    std::vector<std::weak_ptr<HouseAd>> ticking_;
    std::mt19937 draws_{20240601};  // its own draws: adverts never shift the game's random numbers
};

}  // namespace Kesh
