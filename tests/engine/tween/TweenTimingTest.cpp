#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/tween/TweenTestFixture.h"

using namespace engine;

namespace {

// Each target kind, tweened linearly over 1 s: the value halfway and at the end.
TEST_F(TweenTest, TargetsPassHalfwayAndLandOnTheEnd) {
    struct Case {
        std::string name;
        std::function<void(GameObject*)> start;
        std::function<std::vector<float>(GameObject*)> read;
        std::vector<float> half, end;
    };
    float prop = 2;
    Vec2 anchored{0, -130};
    std::vector<float> values;
    const Case cases[] = {
        // World move of a child whose parent sits at (10, 0): the local position follows.
        {"Move", [](GameObject* o) { Tween::Move(o, {12, 4, 0}, 1); },
         [](GameObject* o) { auto p = o->transform.localPosition(); return std::vector<float>{p.x, p.y}; },
         {1, 2}, {2, 4}},
        {"MoveLocal", [](GameObject* o) { Tween::MoveLocal(o, {-4, 8, 2}, 1); },
         [](GameObject* o) { auto p = o->transform.localPosition(); return std::vector<float>{p.x, p.y, p.z}; },
         {-2, 4, 1}, {-4, 8, 2}},
        // 350 to 10 turns the short way, through 0.
        {"RotateLocal", [](GameObject* o) { o->transform.SetLocalRotation(350); Tween::RotateLocal(o, 10, 1); },
         [](GameObject* o) { return std::vector<float>{o->transform.localRotation()}; }, {0}, {10}},
        // World 30 to 300 under a parent turned by 0: the short way is backwards through 0.
        {"Rotate", [](GameObject* o) { o->transform.SetRotation(30); Tween::Rotate(o, 300, 1); },
         [](GameObject* o) { return std::vector<float>{o->transform.rotation()}; }, {345}, {300}},
        {"ScaleLocal", [](GameObject* o) { o->transform.SetLocalScale({0.7f, 0.7f}); Tween::ScaleLocal(o, 1.f, 1); },
         [](GameObject* o) { auto s = o->transform.localScale(); return std::vector<float>{s.x, s.y}; },
         {0.85f, 0.85f}, {1, 1}},
        {"To float", [&](GameObject* o) { Tween::To(o, [&] { return prop; }, [&](float v) { prop = v; }, 0.f, 1); },
         [&](GameObject*) { return std::vector<float>{prop}; }, {1}, {0}},
        {"To Vec2", [&](GameObject* o) {
             Tween::To(o, [&] { return anchored; }, [&](Vec2 v) { anchored = v; }, Vec2{100, -150}, 1);
         },
         [&](GameObject*) { return std::vector<float>{anchored.x, anchored.y}; }, {50, -140}, {100, -150}},
        {"Value", [&](GameObject* o) { Tween::Value(o, 0.3f, 0.7f, 1, [&](float v) { values.push_back(v); }); },
         [&](GameObject*) { return std::vector<float>{values.empty() ? -1 : values.back()}; }, {0.5f}, {0.7f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = Make("Parent", {10, 0, 0});
        GameObject* o = parent->CreateChild("Child");
        c.start(o);
        app.StepFrames(2, 0.25);
        std::vector<float> half = c.read(o);
        ASSERT_EQ(half.size(), c.half.size());
        for (size_t i = 0; i < half.size(); ++i) EXPECT_NEAR(half[i], c.half[i], 1e-4f) << "axis " << i;
        app.StepFrames(2, 0.25);
        EXPECT_EQ(c.read(o), c.end);  // exactly the end value
        EXPECT_FALSE(Tween::IsTweening(o));
    }
}

// The countdown and the page slides queue a second tween behind a first one: the second must
// start from where the first ended, not from where things were when it was scheduled.
TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    GameObject* o = Make("Trick");
    Tween::MoveLocal(o, {10, 0, 0}, 0.5f);
    Tween::MoveLocal(o, {20, 0, 0}, 0.5f).SetDelay(0.5f);
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        app.Step(0.25);
        xs.push_back(X(o));
    }
    EXPECT_EQ(xs, (std::vector<float>{5, 10, 15, 20}));
}

// A tween made in a frame before the tweens advance starts in that frame with no time passed;
// one made between frames gets the whole next frame. A delayed call of 1 s fires after exactly
// 1 s of frames whatever their length.
TEST_F(TweenTest, FrameOfCreationAndDelayTiming) {
    struct Starter : ComponentOf<Starter, Behaviour> {
        ENGINE_COMPONENT(Starter)
        float seen = -1;
        bool jumped = false;
        void Update() override {
            if (seen >= 0) return;
            seen = 0;
            Tween::Value(&gameObject(), 1, 2, 1, [this](float v) { seen = v; });
            // The ghost's first sample has no length: it must land at once.
            Tween::MoveLocal(&gameObject(), {7, 0, 0}, 0).OnComplete([this] { jumped = true; });
        }
    };
    GameObject* o = Make("Starter");
    auto& s = o->AddComponent<Starter>();
    app.Step(0.1);
    EXPECT_EQ(s.seen, 1.f);
    EXPECT_TRUE(s.jumped);
    EXPECT_EQ(X(o), 7.f);

    float between = 0;
    Tween::Value(nullptr, 0, 1, 1, [&](float v) { between = v; });
    app.Step(0.25);
    EXPECT_EQ(between, 0.25f);

    struct Case { double dt; int frames; };
    for (Case c : {Case{0.1, 10}, Case{0.02, 50}, Case{1.0 / 30, 30}}) {
        int firedAt = 0, frame = 0;
        Tween::DelayedCall(nullptr, 1, [&] { firedAt = frame; });
        while (firedAt == 0 && frame < 100) {
            ++frame;
            app.Step(c.dt);
        }
        EXPECT_EQ(firedAt, c.frames) << "frames of " << c.dt << " s";
    }
}

TEST_F(TweenTest, UnscaledTweensRunThroughTimeScaleZero) {
    GameObject* ghost = Make("Ghost");
    GameObject* car = Make("Car");
    bool unscaledCalled = false, scaledCalled = false;
    Tween::MoveLocal(ghost, {10, 0, 0}, 1).SetUnscaled();
    Tween::DelayedCall(ghost, 0.5f, [&] { unscaledCalled = true; }).SetUnscaled();
    Tween::MoveLocal(car, {10, 0, 0}, 1);
    Tween::DelayedCall(car, 0.5f, [&] { scaledCalled = true; });
    Time::SetTimeScale(0);

    app.StepFrames(2, 0.25);
    EXPECT_FLOAT_EQ(X(ghost), 5);
    EXPECT_TRUE(unscaledCalled);
    EXPECT_EQ(X(car), 0.f);
    EXPECT_FALSE(scaledCalled);
    app.StepFrames(2, 0.25);
    EXPECT_EQ(X(ghost), 10.f);
    EXPECT_EQ(X(car), 0.f);

    Time::SetTimeScale(1);
    app.StepFrames(2, 0.25);
    EXPECT_FLOAT_EQ(X(car), 5);
    EXPECT_TRUE(scaledCalled);
}

TEST_F(TweenTest, LoopsRestartOrSwingBack) {
    GameObject* restart = Make("Restart");
    GameObject* yoyo = Make("Yoyo");
    GameObject* forever = Make("Forever");
    int completions = 0;
    Tween::MoveLocal(restart, {4, 0, 0}, 1).SetLoops(2).OnComplete([&] { ++completions; });
    Tween::MoveLocal(yoyo, {4, 0, 0}, 1).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completions; });
    Tween::MoveLocal(forever, {4, 0, 0}, 1).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; });

    app.StepFrames(5, 0.25);  // 1.25 s: second loop, a quarter in
    EXPECT_FLOAT_EQ(X(restart), 1);
    EXPECT_FLOAT_EQ(X(yoyo), 3);
    app.StepFrames(3, 0.25);  // 2 s: both finite ones done
    EXPECT_EQ(X(restart), 4.f);
    EXPECT_EQ(X(yoyo), 0.f);
    EXPECT_EQ(completions, 2);
    app.StepFrames(6, 0.25);  // 3.5 s
    EXPECT_FLOAT_EQ(X(forever), 2);
    EXPECT_TRUE(Tween::IsTweening(forever));
    EXPECT_EQ(completions, 2);
}

}  // namespace
