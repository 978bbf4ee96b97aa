/*
 * Runs an HTTP client against a server on the same machine and checks how transfers end: with a
 * body, with a reason for failing, or, once cancelled, not at all. Sending only starts a transfer;
 * it moves on through repeated polls on the test's own thread while the server answers. The tests
 * therefore send, poll until the transfer is done or a time bound passes, and then read the
 * response.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/net/HttpClient.h"
#include "support/LocalHttpServer.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

// Polls the way the frame loop does, a short sleep standing in for the rest of a frame, until
// the transfer ends (or a generous real-time bound passes). Returns the longest single Poll().
double RunUntilDone(HttpClient& client, const std::shared_ptr<HttpTransfer>& t, double boundSeconds = 10) {
    double longest = 0;
    auto start = Clock::now();
    // Running out of time is not reported here, so callers check done() themselves before they
    // read the response.
    while (!t->done() && std::chrono::duration<double>(Clock::now() - start).count() < boundSeconds) {
        auto a = Clock::now();
        client.Poll();
        // Only the Poll() is timed; the sleep below stays out of the result, which lets a test
        // prove that no poll blocks.
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - a).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return longest;
}

std::string Text(const HttpResponse& r) { return {r.body.begin(), r.body.end()}; }

}  // namespace

TEST(HttpClient, PostsAFormAndGetsTheBody) {
    testsupport::LocalHttpServer s;
    std::string seenBody, seenType;
    s.server.Post("/get.php", [&](const httplib::Request& req, httplib::Response& res) {
        seenBody = req.body;
        seenType = req.get_header_value("Content-Type");
        res.set_content("{\"ok\":1}", "application/json");
    });
    s.Start();
    HttpClient client;
    auto t = client.Send(HttpRequest::PostForm(s.Url("/get.php"), {{"t", "2"}, {"p", "a+b/c="}, {"tim", "x y"}}));
    // Nothing completes inside Send, even if the server is quick.
    EXPECT_FALSE(t->done());
    RunUntilDone(client, t);
    ASSERT_TRUE(t->done());
    EXPECT_TRUE(t->response().ok) << t->response().error;
    EXPECT_EQ(t->response().status, 200);
    EXPECT_EQ(Text(t->response()), "{\"ok\":1}");
    // A plus in a value must become %2B, because a bare plus stands for a space in a form, as in
    // "x+y". The handler stores both strings before it answers, so they are filled once the
    // transfer is done.
    EXPECT_EQ(seenBody, "t=2&p=a%2Bb%2Fc%3D&tim=x+y");
    EXPECT_EQ(seenType, "application/x-www-form-urlencoded; charset=UTF-8");
    EXPECT_EQ(client.active(), 0u);
}

TEST(HttpClient, FailuresEndTheTransferWithAReason) {
    testsupport::LocalHttpServer s;
    s.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    s.server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(5000, 'x'), "text/plain");
    });
    s.server.Get("/chunked-huge", [](const httplib::Request&, httplib::Response& res) {
        // No length announced: the cap has to stop it while it streams.
        res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            std::string block(1000, 'y');
            // Offers 20,000 bytes in blocks of 1,000, so the 4,096 limit set below is passed in
            // the fifth. A failed write means the client has gone, and returning false ends the
            // stream.
            for (int i = 0; i < 20; ++i) if (!sink.write(block.data(), block.size())) return false;
            sink.done();
            return true;
        });
    });
    // Redirects to itself without end, so only the client's own limit on redirects can finish the
    // transfer.
    s.server.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    // The first address is plain http, so a check made only when the request is sent would not
    // catch this target.
    s.server.Get("/far", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
    s.Start();

    struct Case { std::string url; const char* reason; };
    const Case cases[] = {
        {s.Url("/missing"), "HTTP status 404"},
        {s.Url("/huge"), "larger than the limit"},
        {s.Url("/chunked-huge"), "larger than the limit"},
        {s.Url("/loop"), "redirect"},
        {s.Url("/far"), ""},
        {"file:///etc/passwd", "not an http or https address"},
        {"ftp://127.0.0.1/", "not an http or https address"},
    };
    // One client serves the cases in turn, so a failed transfer must leave it fit for the next.
    HttpClient client;
    for (const auto& c : cases) {
        HttpRequest r = HttpRequest::Get(c.url);
        r.limits.maxResponseBytes = 4096;
        auto t = client.Send(r);
        RunUntilDone(client, t);
        ASSERT_TRUE(t->done()) << c.url;
        EXPECT_FALSE(t->response().ok) << c.url;
        // Holds for the chunked case too: blocks that came in before the limit was passed are not
        // handed out as a partial body.
        EXPECT_TRUE(t->response().body.empty()) << c.url;
        EXPECT_NE(t->response().error.find(c.reason), std::string::npos) << c.url << ": " << t->response().error;
    }
}

TEST(HttpClient, ASlowServerNeverHoldsUpAPollAndTimesOut) {
    testsupport::LocalHttpServer s;
    s.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content("late", "text/plain");
    });
    s.Start();
    HttpClient client;
    HttpRequest r = HttpRequest::Get(s.Url("/slow"));
    // The limit of 300 ms runs out long before the answer at 1,500 ms, so the transfer can only
    // end by timing out.
    r.limits.totalTimeoutMs = 300;
    auto t = client.Send(r);
    double longest = RunUntilDone(client, t);
    ASSERT_TRUE(t->done());
    EXPECT_FALSE(t->response().ok);
    // Leaves out the first letter to match both "Timeout" and "timeout".
    EXPECT_NE(t->response().error.find("imeout"), std::string::npos) << t->response().error;
    // The server held the answer back for 1.5 s; no single poll waited on it.
    EXPECT_LT(longest, 0.1);
}

TEST(HttpClient, NobodyListeningIsATransferError) {
    int port;
    {
        testsupport::LocalHttpServer s;
        s.Start();
        // The port is copied out before the block ends and the server is destroyed, which leaves a
        // number that was just in use and now has no listener.
        port = s.port();
    }
    HttpClient client;
    auto t = client.Send(HttpRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/"));
    RunUntilDone(client, t);
    ASSERT_TRUE(t->done());
    EXPECT_FALSE(t->response().ok);
    EXPECT_FALSE(t->response().error.empty());
}

TEST(HttpClient, ACancelledTransferNeverCompletes) {
    testsupport::LocalHttpServer s;
    s.server.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
    s.Start();
    HttpClient client;
    auto t = client.Send(HttpRequest::Get(s.Url("/")));
    client.Cancel(t);
    // Cancelling takes the transfer off the client at once, with no poll needed.
    EXPECT_EQ(client.active(), 0u);
    // done() should stay false, so this polls for the whole 0.3 s, giving a late answer the chance
    // to complete the transfer wrongly.
    RunUntilDone(client, t, 0.3);
    EXPECT_FALSE(t->done());
}
