#include "ui/PreloaderDots.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void PreloaderDots::SetTrigger(const std::string& trigger) {
    if (trigger != "done" || done) return;
    done = true;
    // All dots lit, and left alone from now on so they can be faded out.
    for (auto& d : dots)
        if (engine::Image* dot = d.get()) {
            dot->gameObject().transform.SetLocalScale({1, 1});
            dot->color.a = 1;
        }
}

void PreloaderDots::Update() {
    if (done) return;
    // Real time: the animation runs whatever the game's time scale does.
    phase_ += engine::Time::unscaledDeltaTime();
    const float n = float(dots.size());
    for (size_t i = 0; i < dots.size(); ++i) {
        engine::Image* dot = dots[i].get();
        if (!dot) continue;
        float t = float(std::fmod(phase_ / period, 1.0)) * n - float(i);
        float s = 0.6f + 0.4f * std::exp(-t * t * 1.5f);
        dot->gameObject().transform.SetLocalScale({s, s});
        dot->color.a = std::min(1.f, 0.35f + 0.65f * (s - 0.6f) / 0.4f);
    }
}

template <class V>
void PreloaderDots::Describe(V& v) {
    v.Show("dots", [&] { return dots.size(); })
     .State("period", period)
     .State("done", done);
}
ENGINE_FIELDS_OF(PreloaderDots)
