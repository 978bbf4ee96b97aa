#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/platform/OsServices.h"

using namespace engine;

// The toast counts down on real time, frame by frame; a toast shown after the last one has gone
// (the module had nothing to count down in between) counts down from the start again.
TEST(OsServices, EachToastShowsForItsTimeInFrames) {
    Application app;
    auto& os = app.AddModule<OsServices>();
    os.toastSeconds = 1.0f;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        os.ShowToast("notice " + std::to_string(round));
        app.StepFrames(45, 0.02);  // 0.9 s
        EXPECT_TRUE(os.toastVisible());
        EXPECT_EQ(os.toastText(), "notice " + std::to_string(round));
        app.StepFrames(10, 0.02);  // 1.1 s
        EXPECT_FALSE(os.toastVisible());
        app.StepFrames(50, 0.02);
    }
    // A new toast while one shows starts the time again.
    os.ShowToast("first");
    app.StepFrames(40, 0.02);
    os.ShowToast("second");
    app.StepFrames(45, 0.02);
    EXPECT_TRUE(os.toastVisible());
    EXPECT_EQ(os.toastText(), "second");
}
