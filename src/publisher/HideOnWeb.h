// Furniture that other platforms hide; phones keep it, so this does nothing here.
#pragma once

#include "engine/core/Behaviour.h"

namespace Kesh {

class HideOnWeb : public engine::ComponentOf<HideOnWeb, engine::Behaviour> {
public:
    ENGINE_COMPONENT(HideOnWeb)
};

}  // namespace Kesh
