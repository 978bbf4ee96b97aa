// Furniture for other platforms than phones: the object hides itself when created.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace Kesh {

class HideOnMobile : public engine::ComponentOf<HideOnMobile, engine::Behaviour> {
public:
    ENGINE_COMPONENT(HideOnMobile)
    void Awake() override { gameObject().SetActive(false); }
};

}  // namespace Kesh
