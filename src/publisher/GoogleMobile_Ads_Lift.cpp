/*
 * Raises the lower edge of its own rectangle while the controller's banner is both wanted and
 * loaded. Awake stores the resting offset and the banner height, then LateUpdate polls the state
 * and calls Apply when it changes.
 */
#include "publisher/GoogleMobile_Ads_Lift.h"

#include "engine/core/GameObject.h"
#include "publisher/Kesh_Controller.h"

namespace Kesh {

namespace {

bool BannerShowing() {
    auto* kc = Kesh_Controller::instance.get();
    return kc && kc->googleAds.bannerViewVisible && kc->googleAds.bannerLoaded;
}

}  // namespace

void GoogleMobile_Ads_Lift::Awake() {
    rect = gameObject().GetComponent<engine::RectTransform>();
    if (rect) rectDefault = rect->offsetMin();
    auto* kc = Kesh_Controller::instance.get();
    bannerViewSize = kc ? kc->googleAds.GetSmartBannerHeight() : 0;
    bannerViewVisible = BannerShowing();
    Apply();
}

void GoogleMobile_Ads_Lift::LateUpdate() {
    bool showing = BannerShowing();
    // Apply adds to the current offset, so running it again without a change would lift the
    // element twice.
    if (showing == bannerViewVisible) return;
    bannerViewVisible = showing;
    Apply();
}

void GoogleMobile_Ads_Lift::Apply() {
    if (!rect) return;
    if (!bannerViewVisible) {
        rect->SetOffsetMin(rectDefault);
        return;
    }
    engine::Vec2 o = rect->offsetMin();
    // From a resting 10 with a 42-high banner, the edge goes to 52, or to 42 with noOffset.
    rect->SetOffsetMin({o.x, noOffset ? float(bannerViewSize) : o.y + float(bannerViewSize)});
}


}  // namespace Kesh
