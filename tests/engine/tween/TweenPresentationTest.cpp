// Tweens that only present (a sound's fade, a label's bounce) and the module's rest while it
// has nothing to advance.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Presentation.h"
#include "engine/tween/TweenTestFixture.h"

using namespace engine;
namespace pr = engine::presentation;

namespace {

// A presenting tween runs where its kind can be observed and ends at once, quietly, where it
// cannot; a tween that presents nothing runs everywhere.
TEST(TweenPresentation, RunsOnlyWhereItCanBeObserved) {
    struct Case {
        const char* what;
        uint8_t presents, audience;
        bool runs;
    };
    const Case cases[] = {
        {"game logic, nobody watching", pr::kNothing, pr::kNothing, true},
        {"a fade, heard", pr::kSound, pr::kAll, true},
        {"a fade, nobody listening", pr::kSound, pr::kSight, false},
        {"a bounce, seen", pr::kSight, pr::kSight, true},
        {"a bounce, nobody watching", pr::kSight, pr::kNothing, false},
    };
    for (const Case& c : cases) {
        Application host;
        host.SetAudience(c.audience);
        float value = -1;
        bool completed = false, other = false;
        TweenHandle h = Tween::Value(nullptr, 0, 1, 0.5f, [&](float v) { value = v; })
                            .SetPresents(c.presents)
                            .OnComplete([&] { completed = true; });
        // Another tween of the same frame is not touched by the one dropped.
        Tween::DelayedCall(nullptr, 0.25f, [&] { other = true; });
        EXPECT_EQ(h.IsActive(), c.runs) << c.what;
        host.StepFrames(3, 0.25);
        EXPECT_EQ(value, c.runs ? 1.f : -1.f) << c.what;
        EXPECT_EQ(completed, c.runs) << c.what;
        EXPECT_TRUE(other) << c.what;
        EXPECT_EQ(Tween::Module().ActiveCount(), 0) << c.what;
    }
}

// Once every tween has ended the module rests; the next tween still gets the frame it is
// created in (no time elapsed) and each frame's time after it, wherever it is started from.
TEST_F(TweenTest, AModuleThatRanOutOfTweensStartsTheNextOnTime) {
    struct Starter : ComponentOf<Starter, Behaviour> {
        ENGINE_COMPONENT(Starter)
        bool go = false;
        float seen = -1;
        void Update() override {
            if (!go) return;
            go = false;
            Tween::Value(&gameObject(), 0, 1, 0.5f, [this](float v) { seen = v; });
        }
    };
    auto& s = Make("Starter")->AddComponent<Starter>();
    Tween::DelayedCall(nullptr, 0.1f, [] {});
    app.StepFrames(3, 0.1);
    ASSERT_EQ(Tween::Module().ActiveCount(), 0);

    s.go = true;  // started in Update, before the tweens' turn of that frame
    app.Step(0.25);
    EXPECT_EQ(s.seen, 0.f);
    app.Step(0.25);
    EXPECT_EQ(s.seen, 0.5f);
    app.Step(0.25);
    EXPECT_EQ(s.seen, 1.f);
    app.Step(0.25);
    ASSERT_EQ(Tween::Module().ActiveCount(), 0);

    float between = -1;  // started between frames: the next frame's time counts
    Tween::Value(nullptr, 0, 1, 0.5f, [&](float v) { between = v; });
    app.Step(0.25);
    EXPECT_EQ(between, 0.5f);
    app.Step(0.25);
    EXPECT_EQ(between, 1.f);
}

}  // namespace
