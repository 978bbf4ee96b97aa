/*
 * Runs whole frames with Application::Step and checks which callbacks ran and in what order, by
 * comparing a log of strings with an exact list. Behaviours and modules write to that log through
 * Note, and the fixture connects it before a test and disconnects it afterwards. Tests usually
 * take one step to start new behaviours, clear the log, then step again and compare, so what
 * happened during setup does not count. Other tests cover scene loading, template copies, timed
 * routines and which application Time reads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/EngineModule.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {

// Points at the running fixture's log and is null outside a test, so callbacks that come then are
// dropped by Note.
std::vector<std::string>* gLog = nullptr;
void Note(const std::string& s) {
    if (gLog) gLog->push_back(s);
}

class Recorder : public ComponentOf<Recorder, Behaviour> {
public:
    ENGINE_COMPONENT(Recorder)
    std::string id = "r";
    void Awake() override { Note(id + ".Awake"); }
    void OnEnable() override { Note(id + ".OnEnable"); }
    // The routine is started here, in the behaviour's first frame, but waits for a frame before
    // its first note, so "Routine" appears in the log from the second frame on.
    void Start() override {
        Note(id + ".Start");
        StartRoutine(Loop());
    }
    void FixedUpdate() override { Note(id + ".FixedUpdate"); }
    void Update() override { Note(id + ".Update"); }
    void LateUpdate() override { Note(id + ".LateUpdate"); }
    void OnDisable() override { Note(id + ".OnDisable"); }
    void OnDestroy() override { Note(id + ".OnDestroy"); }
    // Never returns: it waits first and notes afterwards, giving one note for each later frame.
    Routine Loop() {
        for (;;) {
            co_await WaitFrame();
            Note(id + ".Routine");
        }
    }
};

struct Fixture : ::testing::Test {
    Application app;
    std::vector<std::string> log;
    void SetUp() override {
        gLog = &log;
        // The id is set after AddComponent returns, yet the log has "a.Awake": while a scene is
        // being built, Awake comes only after the builder has filled in the fields.
        app.scenes().Register("Main", [](Scene& s) {
            s.CreateObject("A")->AddComponent<Recorder>().id = "a";
            return true;
        });
    }
    // The fixture's members are destroyed after TearDown, log before app as it is declared later.
    // Clearing the pointer keeps callbacks made while app goes down from writing to a dead vector.
    void TearDown() override { gLog = nullptr; }
};

// Loading alone gives Awake and OnEnable, while Start waits for the first step and comes ahead of
// that frame's physics. Routines resume between Update and LateUpdate.
TEST_F(Fixture, CallbackOrderWithinFrames) {
    ASSERT_TRUE(app.scenes().LoadScene("Main"));
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    log.clear();
    app.Step(0.02);  // exactly one physics step
    EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    log.clear();
    app.Step(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.Routine", "a.LateUpdate"}));
}

TEST_F(Fixture, FixedStepsPerFrameFollowScaledTime) {
    ASSERT_TRUE(app.scenes().LoadScene("Main"));
    // Runs one frame of dt seconds and returns how many physics steps reached the behaviour in it.
    auto count = [&](double dt) {
        log.clear();
        app.Step(dt);
        return std::count(log.begin(), log.end(), std::string("a.FixedUpdate"));
    };
    // A frame of no length starts the behaviour and leaves no time over for the cases below.
    count(0.0);
    struct Case { double dt; long steps; };
    // The cases run in order and share leftover time: with steps of 0.02 s, the first 0.01 is too
    // short and gives 0, and the second completes the step and gives 1. A full second would hold
    // 50 steps, but the frame is held to 16.
    for (Case c : {Case{0.02, 1}, Case{0.04, 2}, Case{0.01, 0}, Case{0.01, 1}, Case{1.0, 16}}) {
        EXPECT_EQ(count(c.dt), c.steps) << "dt " << c.dt;
    }
    Time::SetTimeScale(0);
    EXPECT_EQ(count(0.1), 0);
    // At double speed 0.02 s of real time is 0.04 s of game time, hence 2 steps. It also shows
    // that the steps dropped from the one-second frame are not made up later.
    Time::SetTimeScale(2);
    EXPECT_EQ(count(0.02), 2);
}

// Behaviours with code for one phase each: every phase still reaches exactly those that have
// code for it, frame after frame, in execution order; one switched off by an earlier behaviour
// in the middle of a pass is not reached later in it, and comes back when switched on again.
TEST_F(Fixture, PhasesReachTheBehavioursWithCodeForThem) {
    struct OnlyFixed : ComponentOf<OnlyFixed, Behaviour> {
        ENGINE_COMPONENT(OnlyFixed)
        void FixedUpdate() override { Note("f.FixedUpdate"); }
    };
    struct OnlyLate : ComponentOf<OnlyLate, Behaviour> {
        ENGINE_COMPONENT(OnlyLate)
        void LateUpdate() override { Note("l.LateUpdate"); }
    };
    struct LastUpdate : ComponentOf<LastUpdate, Behaviour> {
        ENGINE_COMPONENT(LastUpdate)
        int ExecutionOrder() const override { return 1; }
        void Update() override { Note("u.Update"); }
    };
    // Order -1 puts it ahead of the target at order 1, so a change it makes falls in a pass where
    // the target's turn is still to come. It sets the state again in each Update, not just when
    // off changes.
    struct Switcher : ComponentOf<Switcher, Behaviour> {
        ENGINE_COMPONENT(Switcher)
        Behaviour* target = nullptr;
        bool off = false;
        int ExecutionOrder() const override { return -1; }
        void Update() override {
            Note("s.Update");
            if (target) target->SetEnabled(!off);
        }
    };
    struct Nothing : ComponentOf<Nothing, Behaviour> {
        ENGINE_COMPONENT(Nothing)
    };
    ASSERT_TRUE(app.scenes().LoadScene("Main"));
    GameObject* o = app.scenes().activeScene()->CreateObject("B");
    o->AddComponent<Nothing>();
    o->AddComponent<OnlyFixed>();
    o->AddComponent<OnlyLate>();
    auto& last = o->AddComponent<LastUpdate>();
    auto& sw = o->AddComponent<Switcher>();
    // Recorder a and OnlyFixed share the default order, and a, which was there first, goes first.
    // Nothing adds no line.
    const std::vector<std::string> frame = {"a.FixedUpdate", "f.FixedUpdate", "s.Update", "a.Update", "u.Update",
                                            "a.Routine", "a.LateUpdate", "l.LateUpdate"};
    app.Step(0.02);  // starts them
    for (int i = 0; i < 3; ++i) {
        log.clear();
        app.Step(0.02);
        EXPECT_EQ(log, frame) << "frame " << i;
    }
    const std::vector<std::string> without = {"a.FixedUpdate", "f.FixedUpdate", "s.Update", "a.Update",
                                              "a.Routine", "a.LateUpdate", "l.LateUpdate"};
    sw.target = &last;
    sw.off = true;
    log.clear();
    app.Step(0.02);
    EXPECT_EQ(log, without) << "switched off earlier in the same pass";
    sw.off = false;
    log.clear();
    app.Step(0.02);
    EXPECT_EQ(log, without) << "switched on during a pass: joins after it";
    log.clear();
    app.Step(0.02);
    EXPECT_EQ(log, frame) << "back";
}

// Each module is called for the hooks it has code for, every frame, in the order modules were
// added, whatever the hooks it left empty (those are passed over once they have said so).
TEST_F(Fixture, ModulesHearEveryHookTheyHaveCodeFor) {
    struct Steps : EngineModule {
        void FixedStep(float) override { Note("steps.FixedStep"); }
        void EndFrame() override { Note("steps.EndFrame"); }
    };
    // Inherits both hooks of Steps, so the log has two "steps" lines for each pass of FixedStep
    // and EndFrame: one from the Steps module and one from this.
    struct Polls : Steps {  // and what it inherits
        void BeginFrame() override { Note("polls.BeginFrame"); }
    };
    struct Draws : EngineModule {
        void AfterRoutines() override { Note("draws.AfterRoutines"); }
        void Render() override { Note("draws.Render"); }
    };
    app.AddModule<Steps>();
    // A plain EngineModule with every hook left empty, placed between the others to show that
    // passing over it does not disturb their order.
    app.AddModule<EngineModule>();
    app.AddModule<Polls>();
    app.AddModule<Draws>();
    for (int i = 0; i < 3; ++i) {
        log.clear();
        app.Step(0.04);  // two physics steps
        // Two physics steps times two modules with FixedStep make the four lines.
        EXPECT_EQ(log, (std::vector<std::string>{"polls.BeginFrame", "steps.FixedStep", "steps.FixedStep",
                                                 "steps.FixedStep", "steps.FixedStep", "draws.AfterRoutines",
                                                 "draws.Render", "steps.EndFrame", "steps.EndFrame"}))
            << "frame " << i;
    }
    // Turns off Render alone: AfterRoutines of the same module is still called. It stays off for
    // the rest of the test, so Late's inherited Render leaves no line either.
    app.renderEnabled = false;
    log.clear();
    app.Step(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"polls.BeginFrame", "steps.FixedStep", "steps.FixedStep",
                                             "draws.AfterRoutines", "steps.EndFrame", "steps.EndFrame"}));
    // A module added once the hooks have been sorted out joins them from the next frame on (this
    // one's AfterRoutines is the one it inherits).
    struct Late : Draws {
        void BeginFrame() override { Note("late.BeginFrame"); }
        void EndFrame() override { Note("late.EndFrame"); }
    };
    app.AddModule<Late>();
    for (int i = 0; i < 2; ++i) {
        log.clear();
        app.Step(0.02);
        EXPECT_EQ(log, (std::vector<std::string>{"polls.BeginFrame", "late.BeginFrame", "steps.FixedStep",
                                                 "steps.FixedStep", "draws.AfterRoutines", "draws.AfterRoutines",
                                                 "steps.EndFrame", "steps.EndFrame", "late.EndFrame"}))
            << "frame " << i;
    }
}

// A module with nothing to do rests in the hook: it is passed over, the others keep their turn,
// and once woken it is called again from the hook's next pass, in its place.
TEST_F(Fixture, ARestingModuleIsPassedOverUntilWoken) {
    struct Sleepy : EngineModule {
        std::string id;
        int work = 0;
        explicit Sleepy(std::string name) : id(std::move(name)) {}
        // Uses up one unit of work and rests in the same call when none is left, so the last unit
        // brings no extra idle call. Resting covers this hook only, which is why EndFrame is still
        // noted in every frame.
        void BeginFrame() override {
            Note(id + ".BeginFrame");
            if (work > 0) --work;
            if (work == 0) Rest(kBeginFrame);
        }
        void EndFrame() override { Note(id + ".EndFrame"); }
        // Adds to the work before waking, so the next BeginFrame finds something to do.
        void Give(int n) {
            work += n;
            Wake(kBeginFrame);
        }
    };
    auto& a = app.AddModule<Sleepy>("a");
    auto& b = app.AddModule<Sleepy>("b");
    a.work = 2;
    const std::vector<std::string> both{"a.BeginFrame", "b.BeginFrame", "a.EndFrame", "b.EndFrame"};
    const std::vector<std::string> onlyA{"a.BeginFrame", "a.EndFrame", "b.EndFrame"};
    const std::vector<std::string> none{"a.EndFrame", "b.EndFrame"};
    const std::vector<std::string> onlyB{"b.BeginFrame", "a.EndFrame", "b.EndFrame"};
    // Frame 0 calls both: a goes from 2 to 1, and b, with no work, rests after its one call. Frame
    // 1 takes a to 0, and frames 2 and 3 are quiet. One unit for b wakes it in frame 4. In frame 5
    // a has 2 and b has 1, so both run, then a alone, then neither.
    const std::vector<std::vector<std::string>> expected{both, onlyA, none, none, onlyB, both, onlyA, none};
    for (size_t f = 0; f < expected.size(); ++f) {
        if (f == 4) b.Give(1);
        if (f == 5) {
            a.Give(2);
            b.Give(1);
        }
        log.clear();
        app.Step(0.01);
        EXPECT_EQ(log, expected[f]) << "frame " << f;
    }
}

// A rest and a wake between two passes of the hook: what counts is how the module stands when
// the pass comes, whichever came last, also when the two cancel out.
TEST_F(Fixture, AModuleIsCalledAsItStandsWhenTheHookComes) {
    struct Switch : EngineModule {
        std::string id;
        explicit Switch(std::string name) : id(std::move(name)) {}
        void BeginFrame() override { Note(id + ".BeginFrame"); }
        // May be called several times between two frames; the last call decides whether BeginFrame
        // is reached.
        void Set(bool awake) {
            if (awake) Wake(kBeginFrame);
            else Rest(kBeginFrame);
        }
    };
    struct Case {
        const char* what;
        std::vector<bool> a, b;  // what each is set to before the frame, in order
        std::vector<std::string> called;
    };
    const Case cases[] = {
        {"nothing changes", {}, {}, {"a.BeginFrame", "b.BeginFrame"}},
        {"a rests", {false}, {}, {"b.BeginFrame"}},
        {"a rests and wakes again", {false, true}, {}, {"a.BeginFrame", "b.BeginFrame"}},
        {"a rests, wakes and rests", {false, true, false}, {}, {"b.BeginFrame"}},
        {"a rests and wakes, b rests", {false, true}, {false}, {"a.BeginFrame"}},
        {"both rest, b wakes again", {false}, {false, true}, {"b.BeginFrame"}},
    };
    for (const Case& c : cases) {
        // A fresh application for each case keeps one case's resting modules out of the next. The
        // fixture's own app is not stepped here.
        Application host;
        auto& a = host.AddModule<Switch>("a");
        auto& b = host.AddModule<Switch>("b");
        // Without this step the changes below would come before the lists exist, and altering
        // lists already in use would go untested.
        host.Step(0.01);  // the lists are made
        for (bool awake : c.a) a.Set(awake);
        for (bool awake : c.b) b.Set(awake);
        log.clear();
        host.Step(0.01);
        EXPECT_EQ(log, c.called) << c.what;
        // Resting ones that wake are back from the next frame on.
        a.Set(true);
        // In some cases a module is already awake here; waking it again must not make it run
        // twice.
        b.Set(true);
        log.clear();
        host.Step(0.01);
        EXPECT_EQ(log, (std::vector<std::string>{"a.BeginFrame", "b.BeginFrame"})) << c.what << ", both woken";
    }
}

// Destroy only marks the object: the rest of Update still runs on a live component, and the object
// is gone by the end of the same step.
TEST_F(Fixture, DestroyFromOwnCallbackIsSafe) {
    struct SelfDestroy : ComponentOf<SelfDestroy, Behaviour> {
        ENGINE_COMPONENT(SelfDestroy)
        int updates = 0;
        void Update() override {
            ++updates;
            Destroy(&gameObject());
            Note("after destroy");
        }
        void OnDestroy() override { Note("destroyed"); }
    };
    ASSERT_TRUE(app.scenes().LoadScene("Main"));
    GameObject* o = app.scenes().activeScene()->CreateObject("Self");
    o->AddComponent<SelfDestroy>();
    // A Ref turns empty when its object is destroyed, where the plain pointer o would be left
    // dangling.
    Ref<GameObject> ref(o);
    log.clear();
    app.Step(0.016);
    EXPECT_FALSE(ref);
    EXPECT_NE(std::find(log.begin(), log.end(), "destroyed"), log.end());
    // One more frame shows that the passes no longer hold on to the destroyed behaviour.
    app.Step(0.016);
}

TEST_F(Fixture, SingleLoadReplacesScenesButKeepsSurvivors) {
    app.scenes().Register("Other", [](Scene& s) {
        s.CreateObject("B");
        return true;
    });
    ASSERT_TRUE(app.scenes().LoadScene("Main"));
    GameObject* keep = app.scenes().activeScene()->CreateObject("Keep");
    app.scenes().DontDestroyOnLoad(keep);
    std::vector<std::string> loaded;
    bool doneAtNotify = false;
    // Only asks for the load: the scene is replaced during the next step, so a subscriber added
    // after this line still hears of it.
    auto op = app.scenes().LoadSceneAsync("Other");
    app.scenes().Subscribe([&](Scene& s, LoadSceneMode) {
        loaded.push_back(s.name());
        // Read inside the callback, since after the step isDone would be true whichever came
        // first. This shows that the operation is marked done before subscribers are told.
        doneAtNotify = op->isDone;
    });
    EXPECT_FALSE(op->isDone);
    app.Step(0.016);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(loaded, std::vector<std::string>{"Other"});
    EXPECT_TRUE(doneAtNotify);
    EXPECT_EQ(app.scenes().Find("A"), nullptr);
    EXPECT_NE(app.scenes().Find("B"), nullptr);
    EXPECT_EQ(app.scenes().Find("Keep"), keep);
    EXPECT_NE(std::find(log.begin(), log.end(), "a.OnDestroy"), log.end());
}

TEST_F(Fixture, TemplateFieldsReachTheCopy) {
    // Registers a function that builds the template; the request below delivers it during the next
    // step.
    app.assets().Register("Thing", [] {
        auto o = std::make_unique<GameObject>("Thing");
        o->AddComponent<Recorder>().id = "tmpl";
        o->CreateChild("Wheel");
        return o;
    });
    ASSERT_TRUE(app.scenes().LoadScene("Main"));
    auto req = app.assets().LoadAsync("Thing");
    app.Step(0.016);
    ASSERT_TRUE(req->isDone);
    ASSERT_NE(req->asset, nullptr);
    // Changes the template after it was loaded, so a copy taken from the registered function
    // instead of from this object would still say "tmpl".
    req->asset->GetComponent<Recorder>()->id = "set";
    log.clear();
    GameObject* copy = Instantiate(*req->asset, {3, 4, 0});
    EXPECT_EQ(copy->GetComponent<Recorder>()->id, "set");
    EXPECT_EQ(copy->transform.position(), Vec3(3, 4, 0));
    ASSERT_NE(copy->Find("Wheel"), nullptr);
    // The copy's Awake already sees "set", so fields are copied before it is called. Start is
    // missing because no frame has run since.
    EXPECT_EQ(log, (std::vector<std::string>{"set.Awake", "set.OnEnable"}));
}

TEST_F(Fixture, RoutinesWaitGameOrRealSecondsAcrossPause) {
    // Runs two one-second waits side by side, one on game time and one on real time, so that a
    // pause can tell them apart.
    struct Waiter : ComponentOf<Waiter, Behaviour> {
        ENGINE_COMPONENT(Waiter)
        bool game = false, real = false;
        void Start() override {
            StartRoutine(G());
            StartRoutine(R());
        }
        Routine G() { co_await WaitSeconds(1); game = true; }
        Routine R() { co_await WaitRealSeconds(1); real = true; }
    };
    ASSERT_TRUE(app.scenes().LoadScene("Main"));
    auto& w = app.scenes().activeScene()->CreateObject("W")->AddComponent<Waiter>();
    app.Step(0.1);
    Time::SetTimeScale(0);
    // Ten frames of 0.1 s at time scale 0: the real wait passes its second while the game wait
    // stands still.
    app.StepSeconds(1.0, 0.1);
    EXPECT_TRUE(w.real);
    EXPECT_FALSE(w.game);
    Time::SetTimeScale(1);
    // Game time is now at most 0.9 s, counting the first frame, so the wait must still hold; the
    // next 0.2 s take it past 1. Stopping short of the limit and then going beyond it keeps
    // rounding out of the result.
    app.StepSeconds(0.8, 0.1);
    EXPECT_FALSE(w.game);
    app.StepSeconds(0.2, 0.1);
    EXPECT_TRUE(w.game);
}

}  // namespace

// Time and Application::Current read the application of this thread that was made current last
// (by being created, by running a frame or by MakeCurrent), and the one before it once it goes.
TEST(CurrentApplication, TimeFollowsTheApplicationMadeCurrent) {
    Application first;
    first.StepFrames(3, 0.02);
    {
        // Lives in an inner block so that it is destroyed while first still exists, which the last
        // two checks need.
        Application second;
        EXPECT_EQ(Application::Current(), &second);
        EXPECT_EQ(Time::frameCount(), 0);
        second.Step(0.05);
        EXPECT_EQ(Time::frameCount(), 1);
        EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
        // Makes first current without running a frame, so its 3 frames and its delta of 0.02 are
        // read back unchanged by what second did.
        first.MakeCurrent();
        EXPECT_EQ(Application::Current(), &first);
        EXPECT_EQ(Time::frameCount(), 3);
        EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
        // Running a frame is enough to make second current again, and its own count goes on from 1
        // to 2.
        second.Step(0.05);
        EXPECT_EQ(&Application::Get(), &second);
        EXPECT_EQ(Time::frameCount(), 2);
    }
    EXPECT_EQ(Application::Current(), &first);
    EXPECT_EQ(Time::frameCount(), 3);
}
