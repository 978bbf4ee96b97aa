#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Application.h"
#include "engine/net/HttpClient.h"
#include "support/LocalHttpServer.h"

using namespace engine;

// As a module of the frame loop the client stops polling with nothing in flight, and a request
// sent later (one that fails at the start too) still completes through the frames' polls.
TEST(HttpClient, AFrameLoopClientCompletesRequestsSentAfterAQuietSpell) {
    testsupport::LocalHttpServer s;
    int served = 0;
    s.server.Get("/n", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::to_string(++served), "text/plain");
    });
    s.Start();
    Application app;
    auto& client = app.AddModule<HttpClient>();
    auto runUntilDone = [&](const std::shared_ptr<HttpTransfer>& t) {
        const auto start = std::chrono::steady_clock::now();
        while (!t->done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            app.Step(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return t->done();
    };
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        auto t = client.Send(HttpRequest::Get(s.Url("/n")));
        ASSERT_TRUE(runUntilDone(t));
        EXPECT_TRUE(t->response().ok) << t->response().error;
        EXPECT_EQ(std::string(t->response().body.begin(), t->response().body.end()), std::to_string(round));
        app.StepFrames(30, 0.02);  // nothing in flight
        auto bad = client.Send(HttpRequest::Get("ftp://127.0.0.1/"));
        EXPECT_FALSE(bad->done());
        app.Step(0.02);
        EXPECT_TRUE(bad->done());
        EXPECT_FALSE(bad->response().error.empty());
    }
}
