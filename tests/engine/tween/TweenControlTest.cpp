#include <vector>

#include "engine/tween/TweenTestFixture.h"

using namespace engine;

namespace {

TEST_F(TweenTest, CancelEndsTweensAndDelayedCallsOfThatObjectOnly) {
    GameObject* countdown = Make("Countdown");
    GameObject* other = Make("Other");
    int countdownCalls = 0, otherCalls = 0;
    Tween::ScaleLocal(countdown, 0.f, 1).OnComplete([&] { ++countdownCalls; });
    Tween::DelayedCall(countdown, 0.5f, [&] { ++countdownCalls; });
    Tween::ScaleLocal(other, 0.f, 1).OnComplete([&] { ++otherCalls; });
    Tween::DelayedCall(other, 0.5f, [&] { ++otherCalls; });
    app.Step(0.25);

    EXPECT_EQ(Tween::Cancel(countdown), 2);
    EXPECT_FALSE(Tween::IsTweening(countdown));
    app.StepFrames(4, 0.25);
    EXPECT_EQ(countdownCalls, 0);
    EXPECT_FLOAT_EQ(countdown->transform.localScale().x, 0.75f);  // left where it stood
    EXPECT_EQ(otherCalls, 2);
    EXPECT_EQ(other->transform.localScale().x, 0.f);
}

TEST_F(TweenTest, CancelWithCompleteSetsEndValuesAndRunsCallbacksOnce) {
    GameObject* page = Make("Page");
    int hidden = 0, called = 0;
    Tween::MoveLocal(page, {-800, 0, 0}, 1).SetDelay(0.5f).OnComplete([&] { ++hidden; });
    Tween::DelayedCall(page, 2, [&] { ++called; });
    app.Step(0.25);  // the move still waits for its delay

    EXPECT_EQ(Tween::Cancel(page, true), 2);
    EXPECT_EQ(X(page), -800.f);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(called, 1);
    app.StepFrames(12, 0.25);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(called, 1);
}

TEST_F(TweenTest, PauseAllKeepsProgressAndResumeAllContinues) {
    GameObject* ghost = Make("Ghost");
    int fired = 0;
    Tween::MoveLocal(ghost, {4, 0, 0}, 1).SetUnscaled();
    Tween::DelayedCall(ghost, 1, [&] { ++fired; });
    app.Step(0.25);
    ASSERT_FLOAT_EQ(X(ghost), 1);

    Tween::PauseAll();
    float menu = 0;  // a tween started during the pause still runs
    Tween::Value(nullptr, 0, 1, 0.5f, [&](float v) { menu = v; }).SetUnscaled();
    app.StepFrames(8, 0.25);
    EXPECT_FLOAT_EQ(X(ghost), 1);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(menu, 1.f);

    Tween::ResumeAll();
    app.Step(0.25);
    EXPECT_FLOAT_EQ(X(ghost), 2);
    app.Step(0.25);
    EXPECT_EQ(fired, 0);  // 0.75 s of running time so far
    app.Step(0.25);
    EXPECT_EQ(X(ghost), 4.f);
    EXPECT_EQ(fired, 1);
}

// Uneven frames overshoot the end; the callback sees the exact end value, once. The values
// are ones where start + (end - start) * 1 misses the end by a rounding step.
TEST_F(TweenTest, CompletionRunsOnceAfterTheEndValueIsSet) {
    for (Ease ease : {Ease::Linear, Ease::OutBack, Ease::OutElastic, Ease::OutBounce}) {
        GameObject* o = Make("Text", {1.1f, 0, 0});
        std::vector<float> atComplete;
        Tween::MoveLocal(o, {-3.7f, 0, 0}, 1).SetEase(ease).OnComplete([&] { atComplete.push_back(X(o)); });
        app.StepFrames(8, 0.3);
        EXPECT_EQ(atComplete, std::vector<float>{-3.7f}) << int(ease);
    }
    // No length: the end value on the first update.
    float volume = 1;
    int stops = 0;
    Tween::Value(nullptr, 0.7f, 0.1f, 0, [&](float v) { volume = v; }).OnComplete([&] { ++stops; });
    app.Step(0.02);
    EXPECT_EQ(volume, 0.1f);
    EXPECT_EQ(stops, 1);
}

TEST_F(TweenTest, DestroyedOwnerEndsItsTweensQuietly) {
    GameObject* car = Make("Car");
    int callbacks = 0;
    float volume = 0, survivor = 0;
    auto fade = Tween::Value(car, 0, 1, 1, [&](float v) { volume = v; }).OnComplete([&] { ++callbacks; });
    Tween::DelayedCall(car, 0.5f, [&] { ++callbacks; });
    Tween::MoveLocal(car, {5, 0, 0}, 1).OnUpdate([&] { ++callbacks; });
    Tween::Value(nullptr, 0, 1, 1, [&](float v) { survivor = v; });
    app.Step(0.25);
    callbacks = 0;
    float volumeAtDestroy = volume;

    Destroy(car);
    app.StepFrames(6, 0.25);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(volume, volumeAtDestroy);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(Tween::Module().ActiveCount(), 0);
    EXPECT_EQ(survivor, 1.f);
}

TEST_F(TweenTest, CallbacksMayStartAndEndTweens) {
    GameObject* ghost = Make("Ghost");
    // The ghost pattern: each completed move cancels what is left and starts the next one.
    std::vector<float> xs, bystander;
    Tween::MoveLocal(ghost, {10, 0, 0}, 0.5f).OnComplete([&] {
        Tween::Cancel(ghost);
        Tween::MoveLocal(ghost, {20, 0, 0}, 0.5f);
    });
    // Listed right after the ghost's move: ending that one must not make it miss a frame.
    float level = 0;
    Tween::Value(nullptr, 0, 1, 1, [&](float v) { level = v; });
    // Ends itself from its own update, once.
    int selfUpdates = 0;
    TweenHandle self;
    self = Tween::Value(nullptr, 0, 1, 1, [](float) {}).OnUpdate([&] {
        ++selfUpdates;
        self.Kill();
    });
    // Cancels another owner from its update.
    GameObject* victim = Make("Victim");
    Tween::MoveLocal(victim, {1, 0, 0}, 1);
    Tween::DelayedCall(nullptr, 0.25f, [&] { Tween::Cancel(victim); });

    for (int i = 0; i < 4; ++i) {
        app.Step(0.25);
        xs.push_back(X(ghost));
        bystander.push_back(level);
    }
    EXPECT_EQ(xs, (std::vector<float>{5, 10, 15, 20}));
    EXPECT_EQ(bystander, (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_FALSE(Tween::IsTweening(ghost));
    EXPECT_EQ(selfUpdates, 1);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FLOAT_EQ(X(victim), 0.25f);
    EXPECT_FALSE(Tween::IsTweening(victim));
}

}  // namespace
