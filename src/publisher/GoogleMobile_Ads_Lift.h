// Keeps a UI element clear of the banner: while the banner is wanted and loaded, the
// element's lower edge rises by the banner's height (or sits at exactly that height).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/ui/RectTransform.h"

namespace Kesh {

class GoogleMobile_Ads_Lift : public engine::ComponentOf<GoogleMobile_Ads_Lift, engine::Behaviour> {
public:
    ENGINE_COMPONENT(GoogleMobile_Ads_Lift)

    engine::Ref<engine::RectTransform> rect;
    engine::Vec2 rectDefault{0, 0};
    int bannerViewSize = 0;
    bool bannerViewVisible = false;
    bool noOffset = false;  // content

    void Awake() override;
    void LateUpdate() override;

private:
    void Apply();
};

}  // namespace Kesh
