// The publisher's exit button, which phones do not show: the object hides itself when created.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace Kesh {

class Kesh_ExitButton : public engine::ComponentOf<Kesh_ExitButton, engine::Behaviour> {
public:
    ENGINE_COMPONENT(Kesh_ExitButton)
    void Awake() override { gameObject().SetActive(false); }
};

}  // namespace Kesh
