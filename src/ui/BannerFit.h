// Keeps a whole menu screen clear of the advertising banner: the screen's content (everything
// but its scenery) sits in one full-screen node, which this shrinks about its top edge while
// the banner is wanted and loaded, so the lowest buttons end just above the banner at any
// window shape. Hidden banner: the content is at its full size again.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

class BannerFit : public engine::ComponentOf<BannerFit, engine::Behaviour> {
public:
    ENGINE_COMPONENT(BannerFit)

    float scale = 1;  // the content's current scale: 1 without the banner

    void Awake() override;
    void LateUpdate() override;
    ENGINE_FIELDS

    // The scale that leaves `bannerHeight` of a `screenHeight`-high screen free (canvas units).
    static float ScaleFor(float bannerHeight, float screenHeight);

private:
    void Apply(float s);
};
