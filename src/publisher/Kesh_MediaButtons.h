// The publisher's media buttons, which phones do not show: the object hides itself when created.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace Kesh {

class Kesh_MediaButtons : public engine::ComponentOf<Kesh_MediaButtons, engine::Behaviour> {
public:
    ENGINE_COMPONENT(Kesh_MediaButtons)
    void Awake() override { gameObject().SetActive(false); }
};

}  // namespace Kesh
