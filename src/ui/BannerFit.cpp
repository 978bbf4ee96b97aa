/*
 * Each late update works out the scale the banner calls for and applies it only when it has
 * changed, so a banner that loads or goes away while a screen is open is followed without any
 * notification.
 */
#include "ui/BannerFit.h"

#include <algorithm>

#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "publisher/Kesh_Controller.h"

namespace {

float WantedScale() {
    auto* kc = Kesh::Kesh_Controller::instance.get();
    if (!kc || !kc->googleAds.bannerViewVisible || !kc->googleAds.bannerLoaded) return 1;
    return BannerFit::ScaleFor(float(kc->googleAds.GetSmartBannerHeight()), engine::Canvas::kReferenceHeight);
}

}  // namespace

// A 90-unit banner on a 600-unit screen gives 510 / 600 = 0.85; a 400-unit one would give 0.33 and
// is held at 0.5.
float BannerFit::ScaleFor(float bannerHeight, float screenHeight) {
    if (screenHeight <= 0) return 1;
    // Never below half size, whatever a banner network reports.
    return std::clamp((screenHeight - bannerHeight) / screenHeight, 0.5f, 1.f);
}

void BannerFit::Awake() {
    if (auto* rect = gameObject().GetComponent<engine::RectTransform>()) rect->pivot = {0.5f, 1.f};
    Apply(WantedScale());
}

void BannerFit::LateUpdate() {
    float s = WantedScale();
    if (s != scale) Apply(s);
}

void BannerFit::Apply(float s) {
    scale = s;
    transform().SetLocalScale({s, s});
}

template <class V>
void BannerFit::Describe(V& v) {
    v.State("scale", scale);
}
ENGINE_FIELDS_OF(BannerFit)
