// Helpers of the ghost tests: comparing two ghosts sample by sample.
#pragma once

#include <gtest/gtest.h>

#include "ghost/GhostMovementList.h"

namespace ghost_test {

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
