// A component tells which physics callbacks its class defines, so delivery can pass over the
// others; an object knows what any of its components defines.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"

using namespace engine;

namespace {

struct Quiet : ComponentOf<Quiet> {
    ENGINE_COMPONENT(Quiet)
};
struct Enters : ComponentOf<Enters> {
    ENGINE_COMPONENT(Enters)
    void OnTriggerEnter2D(Collider2D&) override {}
};
struct Hits : ComponentOf<Hits> {
    ENGINE_COMPONENT(Hits)
    void OnCollisionEnter2D(const Collision2D&) override {}
    void OnCollisionExit2D(const Collision2D&) override {}
};
// Inherits Enters' callback and adds one of its own, through ComponentOf.
struct EntersAndLeaves : ComponentOf<EntersAndLeaves, Enters> {
    ENGINE_COMPONENT(EntersAndLeaves)
    void OnTriggerExit2D(Collider2D&) override {}
};
// Derived from a component class without a ComponentOf of its own: it may define any of them.
struct Hidden : Quiet {
    void OnTriggerExit2D(Collider2D&) override {}
};

template <class T>
unsigned Attached() {
    GameObject o("O");
    return o.AddComponent<T>().contactCallbacks();
}

}  // namespace

TEST(ContactCallbacks, EachClassTellsTheCallbacksItDefinesOrInherits) {
    using C = Component;
    EXPECT_EQ(Attached<Quiet>(), 0u);
    EXPECT_EQ(Attached<Enters>(), unsigned(C::kTriggerEnter2D));
    EXPECT_EQ(Attached<Hits>(), unsigned(C::kCollisionEnter2D | C::kCollisionExit2D));
    EXPECT_EQ(Attached<EntersAndLeaves>(), unsigned(C::kTriggerEnter2D | C::kTriggerExit2D));
    EXPECT_EQ(Attached<Hidden>(), unsigned(C::kAllContactCallbacks));
}

TEST(ContactCallbacks, AnObjectHasWhatAnyOfItsComponentsDefines) {
    GameObject o("O");
    EXPECT_EQ(o.contactCallbacks(), 0u);
    o.AddComponent<Quiet>();
    EXPECT_EQ(o.contactCallbacks(), 0u);
    o.AddComponent<Enters>();
    o.AddComponent<Hits>();
    EXPECT_EQ(o.contactCallbacks(),
              unsigned(Component::kTriggerEnter2D | Component::kCollisionEnter2D | Component::kCollisionExit2D));
    // A copy's components are attached anew.
    EXPECT_EQ(o.Clone()->contactCallbacks(), o.contactCallbacks());
}
