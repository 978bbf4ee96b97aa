// Helpers of the ghost tests: comparing two ghosts sample by sample.
#pragma once

#include <gtest/gtest.h>

#include "ghost/GhostMovementList.h"

namespace ghost_test {

// A ghost of n samples with values of every sign, none alike, as the recorder leaves one.
inline GhostMovementList SampledGhost(size_t n, float best = 12.5f) {
    auto items = std::make_shared<GhostMovementItems>();
    for (size_t i = 0; i < n; ++i)
        items->push_back(std::make_shared<GhostMovementItem>(
            engine::Vec3{float(i) * 1.5f, -float(i) * 0.25f, 0.001f * float(i)}, engine::Vec3{0, float(i % 7), float(i % 360)},
            i == 0 ? 0.f : 0.2f));
    return GhostMovementList(best, items);
}

inline void ExpectSameGhost(const GhostMovementList& a, const GhostMovementList& b) {
    EXPECT_EQ(a.best, b.best);
    ASSERT_EQ(a.count(), b.count());
    for (size_t i = 0; i < a.count(); ++i) {
        EXPECT_EQ((*a.list)[i]->position, (*b.list)[i]->position) << i;
        EXPECT_EQ((*a.list)[i]->rotation, (*b.list)[i]->rotation) << i;
        EXPECT_EQ((*a.list)[i]->time, (*b.list)[i]->time) << i;
    }
}

}  // namespace ghost_test
