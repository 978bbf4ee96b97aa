// The strip of small promotions: every slot under the "Mobile" child shows the small list's
// current promotion, and a click on one opens its link.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Kesh {

class Kesh_SmallAds : public engine::ComponentOf<Kesh_SmallAds, engine::Behaviour> {
public:
    ENGINE_COMPONENT(Kesh_SmallAds)
    ENGINE_FIELDS

    engine::Ref<engine::GameObject> adsWeb;
    engine::Ref<engine::GameObject> adsMobile;

    void OnClickButton(engine::GameObject* button);
    void UpdateAdsMobile();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int listener_ = 0;
};

}  // namespace Kesh
