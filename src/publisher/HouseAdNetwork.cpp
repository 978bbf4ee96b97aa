#include "publisher/HouseAdNetwork.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace Kesh {

std::shared_ptr<HouseAd> HouseAdNetwork::CreateBanner(const std::string& adUnitId) {
    auto ad = std::make_shared<HouseAd>(*this, HouseAd::Kind::Banner, adUnitId);
    ads_.push_back(ad);
    return ad;
}

std::shared_ptr<HouseAd> HouseAdNetwork::CreateInterstitial(const std::string& adUnitId) {
    auto ad = std::make_shared<HouseAd>(*this, HouseAd::Kind::Interstitial, adUnitId);
    ads_.push_back(ad);
    return ad;
}

HouseAd* HouseAdNetwork::showing() const {
    for (auto& w : ads_)
        if (auto a = w.lock(); a && a->kind() == HouseAd::Kind::Interstitial && a->onScreen()) return a.get();
    return nullptr;
}

bool HouseAdNetwork::DrawFailure() {
    if (failureRate <= 0) return false;
    if (failureRate >= 1) return true;
    return std::uniform_real_distribution<float>(0, 1)(draws_) < failureRate;
}

HouseAdCreative HouseAdNetwork::Creative() {
    if (nextCreative) return nextCreative();
    return {"RIDGELINE RALLY", "Thirty levels of hills to master", {}};
}

void HouseAdNetwork::Update() {
    // Adverts live on real time: they load and count down through pauses.
    double now = engine::Time::realtimeSinceStartup();
    float dt = engine::Time::unscaledDeltaTime();
    std::erase_if(ads_, [](const std::weak_ptr<HouseAd>& w) { return w.expired(); });
    // Most frames no advert has a load completing or a countdown running: nothing to tick.
    const auto due = [now](const std::weak_ptr<HouseAd>& w) {
        const auto a = w.lock();
        return a && a->Due(now);
    };
    if (std::none_of(ads_.begin(), ads_.end(), due)) {
        // With no load under way and no countdown to run, nothing can fall due: the network rests
        // until an advert loads or shows (HouseAd::LoadAd, Show wake it).
        const auto waits = [](const std::weak_ptr<HouseAd>& w) {
            const auto a = w.lock();
            return a && a->WaitsForTime();
        };
        if (std::none_of(ads_.begin(), ads_.end(), waits)) RestUpdate();
        return;
    }
    // An event handler may create or destroy adverts: tick a copy. A nested Update (from a
    // handler) finds ticking_ moved out and makes its own.
    std::vector<std::weak_ptr<HouseAd>> copy = std::move(ticking_);
    copy.assign(ads_.begin(), ads_.end());
    for (auto& w : copy)
        if (auto a = w.lock()) a->Tick(now, dt);
    copy.clear();
    ticking_ = std::move(copy);
}

void HouseAdNetwork::OnDestroy() {
    for (auto& w : ads_)
        if (auto a = w.lock()) a->Destroy();
    ads_.clear();
}

}  // namespace Kesh
