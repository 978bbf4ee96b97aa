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

}  // namespace
