// HTTP on libcurl's multi interface. Transfers run inside libcurl without threads of ours;
// Poll(), called once per frame, moves them on without waiting and delivers what finished.
// As an engine module it polls at the start of each frame, so routines see completions in
// the same frame.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/core/EngineModule.h"
#include "engine/net/HttpRequest.h"

namespace engine {

// A transfer in flight; done() once its response is final.
class HttpTransfer {
public:
    bool done() const { return done_; }
    const HttpResponse& response() const { return response_; }

private:
    friend class HttpClient;
    bool done_ = false;
    HttpResponse response_;
};

class HttpClient : public EngineModule {
public:
    HttpClient();
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // What requests call themselves (User-Agent); none when empty. The application names it.
    std::string userAgent;

    // Starts a transfer; the returned handle completes in a later Poll(). A request that
    // cannot start (bad scheme, no URL) completes at the next Poll() with its error.
    std::shared_ptr<HttpTransfer> Send(const HttpRequest& request);
    // Drops a transfer; its handle never completes.
    void Cancel(const std::shared_ptr<HttpTransfer>& transfer);

    // Non-blocking: does the work that is ready and completes finished transfers.
    void Poll();
    std::size_t active() const { return transfers_.size(); }

    // With nothing in flight the poll rests until the next Send.
    void BeginFrame() override {
        Poll();
        if (transfers_.empty() && failedAtStart_.empty()) Rest(kBeginFrame);
    }

    // The client of the current application, if it has one.
    static HttpClient* Current();

private:
    struct Active;
    void* multi_ = nullptr;  // CURLM*
    std::unordered_map<void*, std::unique_ptr<Active>> transfers_;  // by CURL* easy handle
    std::vector<std::shared_ptr<HttpTransfer>> failedAtStart_;
};

}  // namespace engine
