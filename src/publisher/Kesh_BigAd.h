// The big promotion: a panel that slides in from the left edge with one promotion of the big
// list, opened and closed by two buttons; a click on the picture opens its link.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"

namespace Kesh {

class Kesh_BigAd : public engine::ComponentOf<Kesh_BigAd, engine::Behaviour> {
public:
    ENGINE_COMPONENT(Kesh_BigAd)
    ENGINE_FIELDS

    // Content.
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::GameObject> background;
    engine::Ref<engine::Image> image;  // its object's name holds the index on show
    engine::Ref<engine::GameObject> buttonOpen;
    engine::Ref<engine::GameObject> buttonClose;

    engine::RoutineId animationOpenClose = 0;
    float panelWidth = 0;  // minus the panel's width: the closed panel's horizontal offset
    bool isOpen = false;
    bool hasAds = false;
    bool isOnMobile = false;

    static constexpr float kSlideSeconds = 1.5f;

    void OnClickOpenCloseButton(bool open);
    void OnClickButton(engine::GameObject* button);
    void UpdateAdsMobile();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    engine::Routine OpenCloseAnimation(bool open);
    void SetHorizontalOffset(float v);
    int listener_ = 0;
};

}  // namespace Kesh
