// An object's layer counts its changes, so a reader that keeps layers it read knows when to read
// them again; a write of the value it already has changes nothing.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"

using namespace engine;

TEST(ObjectLayer, EveryChangeOfAnyObjectsLayerIsCounted) {
    GameObject a("A"), b("B");
    const int* kept = a.layer.data();
    uint64_t seen = ObjectLayer::Changes();
    a.layer = 8;
    EXPECT_EQ(*kept, 8);
    EXPECT_EQ(ObjectLayer::Changes(), seen + 1);
    a.layer = 8;  // the same value
    EXPECT_EQ(ObjectLayer::Changes(), seen + 1);
    b.layer = a.layer;  // copied from another object
    EXPECT_EQ(int(b.layer), 8);
    EXPECT_EQ(ObjectLayer::Changes(), seen + 2);
    seen = ObjectLayer::Changes();
    b.layer = -3;  // outside 0..31 is still a change
    EXPECT_EQ(ObjectLayer::Changes(), seen + 1);
    EXPECT_EQ(b.layer, -3);
}
