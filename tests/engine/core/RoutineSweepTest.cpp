// A routine that ends, however it ends, is let go in the same frame: its locals are destroyed
// then, not when the application closes (the scheduler sweeps only after one has stopped).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {

std::vector<std::string> gGone;  // names of the routine locals destroyed, in order

struct Local {
    std::string name;
    ~Local() { gGone.push_back(name); }
};

class Runner : public ComponentOf<Runner, Behaviour> {
public:
    ENGINE_COMPONENT(Runner)
    Routine For(std::string name, int frames) {
        Local local{std::move(name)};
        for (int i = 0; i < frames; ++i) co_await WaitFrame();
    }
    Routine Forever(std::string name) {
        Local local{std::move(name)};
        for (;;) co_await WaitFrame();
    }
};

TEST(RoutineSweep, AnEndedRoutineIsLetGoInTheFrameItEnds) {
    gGone.clear();
    Application app;
    app.scenes().Register("Main", [](Scene&) { return true; });
    ASSERT_TRUE(app.scenes().LoadScene("Main"));
    Scene* scene = app.scenes().activeScene();
    auto& a = scene->CreateObject("A")->AddComponent<Runner>();
    GameObject* bObject = scene->CreateObject("B");
    auto& b = bObject->AddComponent<Runner>();
    a.StartRoutine(a.Forever("forever"));
    a.StartRoutine(a.For("two frames", 2));
    const RoutineId stopped = a.StartRoutine(a.Forever("stopped"));
    b.StartRoutine(b.Forever("owner destroyed"));
    app.Step(0.02);
    EXPECT_TRUE(gGone.empty());
    a.StopRoutine(stopped);
    EXPECT_EQ(gGone, (std::vector<std::string>{"stopped"})) << "stopped from outside a frame";
    app.Step(0.02);
    EXPECT_EQ(gGone, (std::vector<std::string>{"stopped", "two frames"})) << "ran to its end";
    Destroy(bObject);
    app.Step(0.02);
    EXPECT_EQ(gGone, (std::vector<std::string>{"stopped", "two frames", "owner destroyed"}));
    app.StepFrames(3, 0.02);
    EXPECT_EQ(gGone.size(), 3u) << "the one still running is kept";
    a.StopAllRoutines();
    EXPECT_EQ(gGone.back(), "forever");
}

}  // namespace
