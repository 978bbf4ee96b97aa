// The publisher's logo button: hidden on phones unless told otherwise; a click opens the
// publisher's page in the store.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

namespace Kesh {

class Kesh_LogoButton : public engine::ComponentOf<Kesh_LogoButton, engine::Behaviour> {
public:
    ENGINE_COMPONENT(Kesh_LogoButton)

    engine::Ref<engine::Image> logoDunmarch;
    engine::Ref<engine::Image> logoOstrel;
    bool hideOnMobile = true;

    void OnClickButton();
    void Start() override {
        if (hideOnMobile) gameObject().SetActive(false);
    }
    ENGINE_FIELDS
};

}  // namespace Kesh
