// The application's random numbers: seeded, so a simulated race repeats for the same seed.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint32_t seed = 12345u) : engine_(seed) {}
    void Seed(uint32_t seed) { engine_.seed(seed); }
    // A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_);
    }
    // A float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive) {
        return std::uniform_real_distribution<float>(minInclusive, maxInclusive)(engine_);
    }
    float Value() { return Range(0.f, 1.f); }
    std::mt19937& engine() { return engine_; }

    // The current application's generator.
    static Random& Current();

private:
    std::mt19937 engine_;
};

}  // namespace engine
