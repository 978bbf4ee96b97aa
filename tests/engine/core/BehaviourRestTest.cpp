// A behaviour resting in Update is passed over until woken, and a woken one is called in its
// place of the execution order: in the pass under way when its turn is still to come.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {

std::vector<std::string> gLog;

// Rests whenever it has no work; Give hands it one frame of work.
class Sleeper : public ComponentOf<Sleeper, Behaviour> {
public:
    ENGINE_COMPONENT(Sleeper)
    int calls = 0;  // Update calls, idle or not
    void Give() {
        work = true;
        WakeUpdate();
    }

private:
    bool work = false;
    void Update() override {
        ++calls;
        if (!work) {
            RestUpdate();
            return;
        }
        work = false;
        gLog.push_back("sleeper");
    }
};

// Gives the sleeper work from its Update, LateUpdate or FixedUpdate when asked, at its place in
// the order (before or after the sleeper); first, in Update, it may stop another behaviour.
class Waker : public ComponentOf<Waker, Behaviour> {
public:
    ENGINE_COMPONENT(Waker)
    int order = 0;
    Sleeper* target = nullptr;
    enum When { kNever, kUpdate, kLateUpdate, kFixedUpdate } when = kNever;
    Behaviour* stop = nullptr;
    int ExecutionOrder() const override { return order; }

private:
    void Poke(When now) {
        if (now == kUpdate && stop) {
            stop->SetEnabled(false);
            stop = nullptr;
        }
        if (when == now && target) target->Give();
    }
    void Update() override {
        gLog.push_back("waker" + std::to_string(order));
        Poke(kUpdate);
    }
    void LateUpdate() override { Poke(kLateUpdate); }
    void FixedUpdate() override { Poke(kFixedUpdate); }
};

struct Rest : ::testing::Test {
    Application app;
    Scene* scene = nullptr;
    Sleeper* sleeper = nullptr;
    Waker* before = nullptr;  // runs before the sleeper
    Waker* after = nullptr;   // and after it
    void SetUp() override {
        app.scenes().Register("Main", [](Scene&) { return true; });
        ASSERT_TRUE(app.scenes().LoadScene("Main"));
        scene = app.scenes().activeScene();
        before = &scene->CreateObject("Before")->AddComponent<Waker>();
        before->order = -1;
        sleeper = &scene->CreateObject("Sleeper")->AddComponent<Sleeper>();
        after = &scene->CreateObject("After")->AddComponent<Waker>();
        after->order = 1;
        before->target = after->target = sleeper;
        app.Step(0.02);  // starts them; the sleeper finds nothing to do and rests
        gLog.clear();
    }
    std::vector<std::string> Frame() {
        gLog.clear();
        app.Step(0.02);  // one physics step
        return gLog;
    }
};

using Log = std::vector<std::string>;

TEST_F(Rest, ARestingBehaviourIsPassedOverUntilWoken) {
    const int calls = sleeper->calls;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame(), (Log{"waker-1", "waker1"}));
    EXPECT_EQ(sleeper->calls, calls) << "not called while resting";
    sleeper->Give();  // from outside any pass
    EXPECT_EQ(Frame(), (Log{"waker-1", "sleeper", "waker1"}));
    EXPECT_EQ(Frame(), (Log{"waker-1", "waker1"}));
    EXPECT_EQ(sleeper->calls, calls + 2) << "the call with work and the one that found none";
}

TEST_F(Rest, AWokenBehaviourRunsWhereItsTurnWouldHaveBeen) {
    struct Case {
        const char* what;
        Waker* Rest::*by;
        Waker::When when;
        Log first, second;  // the frame it is woken in and the next
    };
    const Log idle{"waker-1", "waker1"}, working{"waker-1", "sleeper", "waker1"};
    const Case cases[] = {
        {"earlier in the pass: in the same pass", &Rest::before, Waker::kUpdate, working, idle},
        {"later in the pass: in the next", &Rest::after, Waker::kUpdate, idle, working},
        {"in LateUpdate: in the next frame", &Rest::before, Waker::kLateUpdate, idle, working},
        {"in a physics step: in the same frame", &Rest::after, Waker::kFixedUpdate, working, idle},
    };
    for (const Case& c : cases) {
        Waker* w = this->*c.by;
        w->when = c.when;
        EXPECT_EQ(Frame(), c.first) << c.what;
        w->when = Waker::kNever;
        EXPECT_EQ(Frame(), c.second) << c.what;
        EXPECT_EQ(Frame(), idle) << c.what;
    }
}

TEST_F(Rest, ABehaviourWokenWhileStoppedRunsWhenItRunsAgain) {
    sleeper->SetEnabled(false);
    sleeper->Give();
    EXPECT_EQ(Frame(), (Log{"waker-1", "waker1"}));
    sleeper->SetEnabled(true);
    EXPECT_EQ(Frame(), (Log{"waker-1", "sleeper", "waker1"}));
    EXPECT_EQ(Frame(), (Log{"waker-1", "waker1"}));  // found no work: rests
    // Stopped resting, it comes back resting.
    const int calls = sleeper->calls;
    sleeper->SetEnabled(false);
    sleeper->SetEnabled(true);
    EXPECT_EQ(Frame(), (Log{"waker-1", "waker1"}));
    EXPECT_EQ(sleeper->calls, calls);
}

// A behaviour woken next to another that stopped earlier in the same pass (a hole in the list).
TEST_F(Rest, WakingNextToAHoleKeepsTheOrder) {
    auto& middle = scene->CreateObject("Middle")->AddComponent<Waker>();
    middle.order = 0;  // after the sleeper (it started later)
    Frame();           // starts it
    EXPECT_EQ(Frame(), (Log{"waker-1", "waker0", "waker1"}));
    before->stop = &middle;
    before->when = Waker::kUpdate;
    EXPECT_EQ(Frame(), (Log{"waker-1", "sleeper", "waker1"}));
    before->when = Waker::kNever;
    EXPECT_EQ(Frame(), (Log{"waker-1", "waker1"}));
    middle.SetEnabled(true);
    sleeper->Give();
    EXPECT_EQ(Frame(), (Log{"waker-1", "sleeper", "waker0", "waker1"}));
}

// The passes skip a behaviour whose object is being destroyed by a flag of its own: it must
// follow the object's, for the components there when it is condemned and any added after.
TEST_F(Rest, ABehaviourOfAnObjectBeingDestroyedIsNotCalled) {
    struct Condemner : ComponentOf<Condemner, Behaviour> {
        ENGINE_COMPONENT(Condemner)
        GameObject* object = nullptr;
        int ExecutionOrder() const override { return -2; }
        void Update() override {
            if (!object) return;
            Destroy(object);
            object->AddComponent<Waker>().order = 3;  // joins a condemned object: never runs
            object = nullptr;
        }
    };
    GameObject* gone = scene->CreateObject("Gone");
    auto& w = gone->AddComponent<Waker>();  // listed at order 0 (after the sleeper)
    auto& condemner = scene->CreateObject("Condemner")->AddComponent<Condemner>();
    Frame();
    EXPECT_EQ(Frame(), (Log{"waker-1", "waker0", "waker1"}));
    EXPECT_FALSE(w.objectDying());
    condemner.object = gone;
    EXPECT_EQ(Frame(), (Log{"waker-1", "waker1"})) << "condemned earlier in the pass";
    EXPECT_EQ(Frame(), (Log{"waker-1", "waker1"}));
}

TEST(ObjectDying, ComponentsFollowTheirObject) {
    Application app;
    app.scenes().Register("Main", [](Scene&) { return true; });
    ASSERT_TRUE(app.scenes().LoadScene("Main"));
    GameObject* parent = app.scenes().activeScene()->CreateObject("Parent");
    GameObject* child = parent->CreateChild("Child");
    auto& p = parent->AddComponent<Waker>();
    auto& c = child->AddComponent<Waker>();
    EXPECT_FALSE(p.objectDying());
    EXPECT_FALSE(c.objectDying());
    Destroy(parent);
    EXPECT_TRUE(p.objectDying());
    EXPECT_TRUE(c.objectDying()) << "a child goes with its parent";
    EXPECT_TRUE(child->AddComponent<Waker>().objectDying()) << "added after the object was condemned";
}

}  // namespace
