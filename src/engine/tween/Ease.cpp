/*
 * Turns a tween's progress into an eased fraction and looks curves up by name. EaseValue settles
 * the ends first, so the formulas only see progress strictly between 0 and 1.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBackOvershoot = 1.70158f;  // the classic 10 % overshoot

float OutBounce(float t) {
    constexpr float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

float Pow(float base, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= base;
    return r;
}

// In-out curve of the power n: the in curve on the first half, its mirror on the second.
float InOutPow(float t, int n) {
    // The factor makes the halves meet at 0.5: for n = 3, 4 * 0.125 on the left and 1 - 1 / 2 on
    // the right.
    return t < 0.5f ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2;
}

}  // namespace

// NaN progress gives 0, as it fails t > 0.
float EaseValue(Ease ease, float t) {
    // The ends are exact whatever the curve, so a finished tween lands on its target.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - Pow(1 - t, 2);
    case Ease::InOutQuad: return InOutPow(t, 2);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - Pow(1 - t, 3);
    case Ease::InOutCubic: return InOutPow(t, 3);
    case Ease::OutQuint: return 1 - Pow(1 - t, 5);
    case Ease::InOutQuint: return InOutPow(t, 5);
    case Ease::OutBack: {
        constexpr float c1 = kBackOvershoot, c3 = c1 + 1;
        float u = t - 1;
        // Passes the target and comes back: t = 0.5 already gives about 1.09.
        return 1 + c3 * u * u * u + c1 * u * u;
    }
    case Ease::OutElastic: {
        constexpr float c4 = 2 * kPi / 3;  // period of 0.3 of the duration
        // A sine around 1 whose swing shrinks by half with each tenth of the duration.
        return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
    }
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    }
    return t;
}

// Matches the exact spelling, case included; an unknown name gives nullopt. A new curve needs an
// entry here and a case in EaseValue, which otherwise treats it as linear.
std::optional<Ease> EaseFromName(std::string_view name) {
    struct Entry {
        std::string_view name;
        Ease ease;
    };
    static constexpr Entry kNames[] = {
        {"linear", Ease::Linear},
        {"easeInQuad", Ease::InQuad},
        {"easeOutQuad", Ease::OutQuad},
        {"easeInOutQuad", Ease::InOutQuad},
        {"easeInCubic", Ease::InCubic},
        {"easeOutCubic", Ease::OutCubic},
        {"easeInOutCubic", Ease::InOutCubic},
        {"easeOutQuint", Ease::OutQuint},
        {"easeInOutQuint", Ease::InOutQuint},
        {"easeOutBack", Ease::OutBack},
        {"easeOutElastic", Ease::OutElastic},
        {"easeOutBounce", Ease::OutBounce},
        {"easeInOutSine", Ease::InOutSine},
    };
    for (const Entry& e : kNames)
        if (e.name == name) return e.ease;
    return std::nullopt;
}

}  // namespace engine
