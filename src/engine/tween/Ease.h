// Easing curves for tweens: map a tween's linear progress (0 to 1) to the eased progress that
// is applied to its value. The curves are the usual Penner forms.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    OutQuint,
    InOutQuint,
    OutBack,     // overshoots past 1 (by about 10 %) and settles back
    OutElastic,  // springs around 1 with a decaying swing
    OutBounce,
    InOutSine,
};

// Eased progress at t (t is clamped to [0, 1]). Every curve gives exactly 0 at 0 and 1 at 1.
float EaseValue(Ease ease, float t);

// Looks an ease up by its content name ("linear", "easeOutQuint", "easeOutElastic", ...).
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
