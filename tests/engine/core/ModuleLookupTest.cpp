// Application::GetModule keeps its answers: they must follow the modules as they are added and
// as they go away with the application.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/EngineModule.h"

using namespace engine;

namespace {

struct Sound : EngineModule {};
struct LoudSound : Sound {};
struct Screen : EngineModule {};

// On its way out, says which modules it can still find.
struct Witness : EngineModule {
    std::vector<std::string>* seen = nullptr;
    ~Witness() override {
        Application& app = Application::Get();
        seen->push_back(std::string(app.GetModule<Sound>() ? "sound" : "no sound") + ", " +
                        (app.GetModule<Screen>() ? "screen" : "no screen"));
    }
};

TEST(ModuleLookup, FollowsModulesAsTheyAreAdded) {
    Application app;
    EXPECT_EQ(app.GetModule<Sound>(), nullptr);  // asked before there is one
    EXPECT_EQ(app.GetModule<Sound>(), nullptr);
    LoudSound& loud = app.AddModule<LoudSound>();
    EXPECT_EQ(app.GetModule<Sound>(), &loud);  // the first module that is one
    EXPECT_EQ(app.GetModule<LoudSound>(), &loud);
    EXPECT_EQ(app.GetModule<Screen>(), nullptr);
    Screen& screen = app.AddModule<Screen>();
    EXPECT_EQ(app.GetModule<Screen>(), &screen);
    EXPECT_EQ(app.GetModule<Sound>(), &loud);
}

TEST(ModuleLookup, AModuleGoingAwayFindsOnlyThoseStillThere) {
    std::vector<std::string> seen;
    {
        Application app;
        app.AddModule<Sound>();
        app.AddModule<Witness>().seen = &seen;
        app.AddModule<Screen>();
        // Looked up (and kept) while every module is there.
        ASSERT_NE(app.GetModule<Screen>(), nullptr);
        ASSERT_NE(app.GetModule<Sound>(), nullptr);
    }
    // Modules go last-added first: the screen has gone before the witness, the sound not yet.
    EXPECT_EQ(seen, std::vector<std::string>{"sound, no screen"});
}

}  // namespace
