/*
 * Answers each query by walking from the object up through its parents and folding in the enabled
 * groups on the way: opacities multiply, and each flag needs every group to agree.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector.h"

namespace engine {

namespace {
template <class Fn>
void ForEachGroup(const GameObject& object, Fn fn) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            fn(*g);
            stop = stop || g->ignoreParentGroups;
        }
        // Tested after the whole object, so other groups beside an ignoring one still count; a
        // disabled group cannot stop the walk.
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::AlphaOf(const GameObject& object) {
    float a = 1;
    // Clamped per group: alpha 2 over 0.5 gives 0.5, not 1.
    ForEachGroup(object, [&](const CanvasGroup& g) { a *= Clamp01(g.alpha); });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool on = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycasts(const GameObject& object) {
    bool on = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

template <class V>
void CanvasGroup::Describe(V& v) {
    v.State("alpha", alpha)
     .State("interactable", interactable)
     .State("blocksRaycasts", blocksRaycasts)
     .State("ignoreParentGroups", ignoreParentGroups);
}
ENGINE_FIELDS_OF(CanvasGroup)

}  // namespace engine
