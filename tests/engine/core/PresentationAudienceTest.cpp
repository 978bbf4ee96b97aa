// Presentation nobody can observe is left out: a behaviour or module that only feeds the
// picture or the sound runs in an application that may show or play it, and not in one that
// never can; everything else runs either way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/EngineModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace engine;
namespace pr = engine::presentation;

namespace {

std::vector<std::string> gLog;
uint8_t gPresents = presentation::kNothing;  // what the next Effect made presents

// Logs its callbacks; presents what gPresents said when it was made (a type's answer is fixed).
class Effect : public ComponentOf<Effect, Behaviour> {
public:
    ENGINE_COMPONENT(Effect)
    Effect() : presents(gPresents) {}
    std::string id;
    uint8_t presents;
    uint8_t Presents() const override { return presents; }
    void Start() override { gLog.push_back(id + ".Start"); }
    // Rests after each call until Kick: waking must not bring back one nobody can observe.
    void Kick() { WakeUpdate(); }

private:
    void Update() override {
        gLog.push_back(id + ".Update");
        RestUpdate();
    }
    void FixedUpdate() override { gLog.push_back(id + ".FixedUpdate"); }
    void LateUpdate() override { gLog.push_back(id + ".LateUpdate"); }
};

class Hooks : public EngineModule {
public:
    Hooks(std::string id, uint8_t presents) : id_(std::move(id)), presents_(presents) {}
    uint8_t Presents() const override { return presents_; }
    void BeginFrame() override { gLog.push_back(id_ + ".BeginFrame"); }
    void EndFrame() override { gLog.push_back(id_ + ".EndFrame"); }

private:
    std::string id_;
    uint8_t presents_;
};

using Calls = std::vector<std::string>;

Calls Callbacks(const std::string& id) {
    return {id + ".FixedUpdate", id + ".Update", id + ".LateUpdate"};
}

struct Audience : ::testing::Test {
    Application app;
    Effect* Add(const std::string& id, uint8_t presents) {
        gPresents = presents;
        Effect& e = app.scenes().activeScene()->CreateObject(id)->AddComponent<Effect>();
        e.id = id;
        return &e;
    }
    void SetUp() override {
        gLog.clear();
        app.scenes().Register("Main", [](Scene&) { return true; });
        ASSERT_TRUE(app.scenes().LoadScene("Main"));
    }
    Calls Frame() {
        gLog.clear();
        app.Step(0.02);  // one physics step
        return gLog;
    }
};

TEST_F(Audience, PresentationRunsOnlyWhereItCanBeObserved) {
    struct Case {
        const char* what;
        uint8_t presents, audience;
        bool runs;
    };
    const Case cases[] = {
        {"game logic, nobody watching", pr::kNothing, pr::kNothing, true},
        {"picture, everything observed", pr::kSight, pr::kAll, true},
        {"picture, only sound heard", pr::kSight, pr::kSound, false},
        {"sound, only sound heard", pr::kSound, pr::kSound, true},
        {"sound, only the picture seen", pr::kSound, pr::kSight, false},
        {"picture and sound, only sound heard", pr::kAll, pr::kSound, true},
        {"picture and sound, nobody", pr::kAll, pr::kNothing, false},
    };
    for (const Case& c : cases) {
        Application host;
        host.SetAudience(c.audience);
        EXPECT_EQ(host.audience(), c.audience) << c.what;
        host.scenes().Register("Main", [](Scene&) { return true; });
        ASSERT_TRUE(host.scenes().LoadScene("Main"));
        gPresents = c.presents;
        Effect& e = host.scenes().activeScene()->CreateObject("E")->AddComponent<Effect>();
        e.id = "e";
        host.AddModule<Hooks>("m", c.presents);
        gLog.clear();
        host.Step(0.02);
        const Calls ran{"m.BeginFrame", "e.Start", "e.FixedUpdate", "e.Update", "e.LateUpdate", "m.EndFrame"};
        EXPECT_EQ(gLog, c.runs ? ran : Calls{"e.Start"}) << c.what << ": Start runs either way";
        gLog.clear();
        e.Kick();
        host.Step(0.02);
        const Calls again{"m.BeginFrame", "e.FixedUpdate", "e.Update", "e.LateUpdate", "m.EndFrame"};
        EXPECT_EQ(gLog, c.runs ? again : Calls{}) << c.what << ": woken";
    }
}

TEST_F(Audience, OthersKeepTheirOrderAroundTheLeftOut) {
    app.SetAudience(pr::kSound);
    Effect* effects[] = {Add("a", pr::kNothing), Add("picture", pr::kSight), Add("b", pr::kSound)};
    Frame();  // starts them
    Calls expected;
    for (const char* phase : {".FixedUpdate", ".Update", ".LateUpdate"})
        for (const char* id : {"a", "b"}) expected.push_back(std::string(id) + phase);
    // Update rests after each call: wake them for a full frame.
    for (Effect* e : effects) e->Kick();
    EXPECT_EQ(Frame(), expected);
}

TEST_F(Audience, IsFixedOnceAFrameHasRun) {
    Effect* e = Add("picture", pr::kSight);
    EXPECT_EQ(Frame(), (Calls{"picture.Start", "picture.FixedUpdate", "picture.Update", "picture.LateUpdate"}));
    engine::Log::SetLevel(LogLevel::Off);
    app.SetAudience(pr::kSound);
    engine::Log::SetLevel(LogLevel::Warning);
    EXPECT_EQ(app.audience(), pr::kAll) << "refused";
    e->Kick();
    EXPECT_EQ(Frame(), Callbacks("picture"));
}

}  // namespace
