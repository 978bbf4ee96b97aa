/*
 * Checks the easing curves at five points each, then at and beyond their ends, and last the lookup
 * by name. One table of expected values drives both curve tests, so a curve added to it is covered
 * by the two of them at once. The lookup test has its own names and does not read the table.
 */
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

using namespace engine;

namespace {

struct EaseCase {
    const char* name;
    Ease ease;
    float at[5];  // at 0, 0.25, 0.5, 0.75, 1
};

// Reference values worked out from the curve formulas, not from this code.
const EaseCase kEases[] = {
    {"Linear", Ease::Linear, {0, 0.25f, 0.5f, 0.75f, 1}},
    {"InQuad", Ease::InQuad, {0, 0.0625f, 0.25f, 0.5625f, 1}},
    {"OutQuad", Ease::OutQuad, {0, 0.4375f, 0.75f, 0.9375f, 1}},
    {"InOutQuad", Ease::InOutQuad, {0, 0.125f, 0.5f, 0.875f, 1}},
    {"InCubic", Ease::InCubic, {0, 0.015625f, 0.125f, 0.421875f, 1}},
    {"OutCubic", Ease::OutCubic, {0, 0.578125f, 0.875f, 0.984375f, 1}},
    {"InOutCubic", Ease::InOutCubic, {0, 0.0625f, 0.5f, 0.9375f, 1}},
    {"OutQuint", Ease::OutQuint, {0, 0.762695312f, 0.96875f, 0.999023438f, 1}},
    {"InOutQuint", Ease::InOutQuint, {0, 0.015625f, 0.5f, 0.984375f, 1}},
    {"OutBack", Ease::OutBack, {0, 0.817409688f, 1.0876975f, 1.064136563f, 1}},
    {"OutElastic", Ease::OutElastic, {0, 0.911611652f, 1.015625f, 1.005524272f, 1}},
    {"OutBounce", Ease::OutBounce, {0, 0.47265625f, 0.765625f, 0.97265625f, 1}},
    {"InOutSine", Ease::InOutSine, {0, 0.146446609f, 0.5f, 0.853553391f, 1}},
};

TEST(Ease, CurvesMatchTheirFormulas) {
    const float points[5] = {0, 0.25f, 0.5f, 0.75f, 1};
    // InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625, and at 0.75 it mirrors to 1 - 0.0625 = 0.9375.
    for (const EaseCase& c : kEases)
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(EaseValue(c.ease, points[i]), c.at[i], 1e-6f) << c.name << " at " << points[i];
}

TEST(Ease, EndsAreExactAndProgressIsClamped) {
    for (const EaseCase& c : kEases) {
        EXPECT_EQ(EaseValue(c.ease, 0), 0.f) << c.name;
        EXPECT_EQ(EaseValue(c.ease, 1), 1.f) << c.name;
        // The limit applies to progress, not to the result: OutBack still has to pass 1 on its
        // way, while InQuad of -0.5 would give 0.25 if progress were not held at 0.
        EXPECT_EQ(EaseValue(c.ease, -0.5f), 0.f) << c.name;
        EXPECT_EQ(EaseValue(c.ease, 1.5f), 1.f) << c.name;
    }
}

TEST(Ease, NamesFromContent) {
    EXPECT_EQ(EaseFromName("easeOutElastic"), Ease::OutElastic);
    EXPECT_EQ(EaseFromName("easeOutQuint"), Ease::OutQuint);
    EXPECT_EQ(EaseFromName("easeInOutSine"), Ease::InOutSine);
    EXPECT_EQ(EaseFromName("linear"), Ease::Linear);
    // An unknown name gives no value instead of falling back to Linear.
    EXPECT_EQ(EaseFromName("easeSideways"), std::nullopt);
}

}  // namespace
