// Angle wraps give what the library's fmod gives, to the bit: poses written from them must not
// change by a rounding.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Vector.h"

using namespace engine;

namespace {

TEST(Fmod360, MatchesTheLibraryToTheBit) {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> cases = {0.f, -0.f, 360.f, -360.f, 720.f, -1080.f, 359.99997f, -359.99997f, 180.f, 1e-45f,
                                -1e-45f, 1.17549435e-38f, 123456.789f, -98765.4321f, 999999936.f, 1e9f, -1e9f,
                                3e38f, -3e38f, 16777216.f, 16777217.f, inf, -inf};
    // Either side of whole turns, near and far, where a rounded quotient would land on the wrong turn.
    for (float turns : {1.f, 7.f, 651.f, 4096.f, 65536.f, 2796202.f})
        for (float sign : {1.f, -1.f}) {
            float x = sign * turns * 360.f;
            for (int i = 0; i < 4; ++i) {
                cases.push_back(x);
                x = std::nextafter(x, 0.f);
            }
            x = sign * turns * 360.f;
            for (int i = 0; i < 4; ++i) cases.push_back(x = std::nextafter(x, sign * inf));
        }
    for (float x : cases)
        EXPECT_EQ(std::bit_cast<uint32_t>(Fmod360(x)), std::bit_cast<uint32_t>(std::fmod(x, 360.f))) << x;
    EXPECT_TRUE(std::isnan(Fmod360(std::numeric_limits<float>::quiet_NaN())));
}

// Repeat360 as the library's fmod defines it, to the bit: within one turn either side of 0 (all
// its short paths), at whole turns and beyond.
TEST(Repeat360, MatchesTheLibraryToTheBit) {
    auto reference = [](float x) {
        float r = std::fmod(x, 360.f);
        if (r < 0) r += 360.f;
        if (r >= 360.f) r = 0;
        return r;
    };
    std::vector<float> cases = {0.f, -0.f, 360.f, -360.f, -1e-45f, 1e-45f, -1e-8f, -180.f, -359.99997f, -720.f, 1e9f};
    for (float x = -721.f; x < 721.f; x = std::nextafter(x, 1000.f) + 0.0137f) cases.push_back(x);
    for (float edge : {-360.f, 0.f, 360.f}) {
        float below = edge, above = edge;
        for (int i = 0; i < 8; ++i) {
            cases.push_back(below = std::nextafter(below, -1000.f));
            cases.push_back(above = std::nextafter(above, 1000.f));
        }
    }
    for (float x : cases) EXPECT_EQ(std::bit_cast<uint32_t>(Repeat360(x)), std::bit_cast<uint32_t>(reference(x))) << x;
}

}  // namespace
