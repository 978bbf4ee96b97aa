// Cost of the frame loop itself: one frame with 1,000 running behaviours (each with an Update
// and a FixedUpdate) and 100 routines waiting a frame at a time.
#include <benchmark/benchmark.h>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace {

class Spinner : public engine::ComponentOf<Spinner, engine::Behaviour> {
public:
    ENGINE_COMPONENT(Spinner)
    float angle = 0;
    int ticks = 0;
    void Update() override { angle += 1.5f; }
    void FixedUpdate() override { ++ticks; }
};

class Waiter : public engine::ComponentOf<Waiter, engine::Behaviour> {
public:
    ENGINE_COMPONENT(Waiter)
    long resumes = 0;
    void Start() override { StartRoutine(Loop()); }
    engine::Routine Loop() {
        for (;;) {
            co_await engine::WaitFrame();
            ++resumes;
        }
    }
};

void BM_Frame1000Behaviours100Routines(benchmark::State& state) {
    engine::Application app;
    app.scenes().Register("Bench", [](engine::Scene& s) {
        for (int i = 0; i < 1000; ++i) s.CreateObject("b" + std::to_string(i))->AddComponent<Spinner>();
        for (int i = 0; i < 100; ++i) s.CreateObject("r" + std::to_string(i))->AddComponent<Waiter>();
        return true;
    });
    app.scenes().LoadScene("Bench");
    app.Step(0.02);
    for (auto _ : state) app.Step(0.02);  // one physics step per frame
    state.SetLabel("1000 behaviours + 100 routines, 1 physics step per frame");
}
BENCHMARK(BM_Frame1000Behaviours100Routines)->Unit(benchmark::kMicrosecond);

}  // namespace
