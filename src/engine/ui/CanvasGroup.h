// Controls a whole UI subtree at once: its opacity (multiplied down through nested groups),
// whether its controls respond, and whether it takes pointers at all (when not, pointers
// pass through to whatever lies below).
#pragma once

#include "engine/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public ComponentOf<CanvasGroup> {
public:
    ENGINE_COMPONENT(CanvasGroup)

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // The groups above this one no longer apply below it.
    bool ignoreParentGroups = false;

    // Combined opacity, interactability and raycast blocking of the running groups on the
    // object and its parents.
    static float AlphaOf(const GameObject& object);
    static bool AllowsInteraction(const GameObject& object);
    static bool BlocksRaycasts(const GameObject& object);

    ENGINE_FIELDS
};

}  // namespace engine
