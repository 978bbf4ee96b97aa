/*
 * Runs HTTP transfers on one libcurl multi handle and reports each outcome through a shared
 * HttpTransfer. Send checks the request, configures an easy handle and stores it in transfers_.
 * Poll lets libcurl work, then uses the handle in each finished message to find the entry, fill in
 * its response and drop it. Requests that fail before starting wait in failedAtStart_, so their
 * callers also see completion only from Poll.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

void GlobalInit() {
    // However many clients are constructed, libcurl's global setup runs once, and a second thread
    // arriving meanwhile waits for it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool WebScheme(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string s = url.substr(0, colon);
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s == "http" || s == "https";
}

}  // namespace

// Owns what libcurl needs during one transfer. libcurl holds a raw pointer to this object, so its
// address must not change; the map therefore stores it by unique_ptr.
struct HttpClient::Active {
    CURL* easy = nullptr;
    std::shared_ptr<HttpTransfer> transfer;
    std::string body;  // the request body must outlive the transfer
    curl_slist* headers = nullptr;
    std::size_t limit = 0;
    bool tooLarge = false;

    static size_t Write(char* data, size_t size, size_t count, void* self) {
        auto* a = static_cast<Active*>(self);
        size_t n = size * count;
        auto& out = a->transfer->response_.body;
        // The check comes before the append, so the body never grows past the limit, and a body of
        // exactly the limit is accepted. The flag records the reason, because libcurl itself
        // reports just a write error.
        if (out.size() + n > a->limit) {
            a->tooLarge = true;
            return 0;  // libcurl ends the transfer with a write error
        }
        out.insert(out.end(), reinterpret_cast<std::uint8_t*>(data), reinterpret_cast<std::uint8_t*>(data) + n);
        return n;
    }

    ~Active() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

HttpClient::HttpClient() {
    GlobalInit();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    auto* m = static_cast<CURLM*>(multi_);
    // Easy handles have to leave the multi handle before they are cleaned up, which clear() does
    // through ~Active. The multi handle goes last.
    for (auto& [easy, a] : transfers_) curl_multi_remove_handle(m, static_cast<CURL*>(easy));
    transfers_.clear();
    if (m) curl_multi_cleanup(m);
}

HttpClient* HttpClient::Current() {
    Application* app = Application::Current();
    return app ? app->GetModule<HttpClient>() : nullptr;
}

std::shared_ptr<HttpTransfer> HttpClient::Send(const HttpRequest& request) {
    auto transfer = std::make_shared<HttpTransfer>();
    // BeginFrame rests the poll when nothing is pending, so this must come before the early
    // returns or a failed start might never be delivered.
    Wake(kBeginFrame);  // completes, or fails, in a later poll
    auto fail = [&](const char* why) {
        transfer->response_.error = why;
        failedAtStart_.push_back(transfer);
        return transfer;
    };
    if (!multi_) return fail("no HTTP client");
    if (!WebScheme(request.url)) return fail("not an http or https address");

    auto a = std::make_unique<Active>();
    a->easy = curl_easy_init();
    if (!a->easy) return fail("cannot create a transfer");
    a->transfer = transfer;
    a->limit = request.limits.maxResponseBytes;
    CURL* e = a->easy;
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // With maxRedirects at 0 a 302 is itself the final response, and it counts as ok because its
    // status is below 400.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, request.limits.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, request.limits.maxRedirects);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, request.limits.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, request.limits.totalTimeoutMs);
    // This stops a transfer whose announced length is too large; Write catches bodies with no
    // announced length or that grow when decoded.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.limits.maxResponseBytes));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // any encoding libcurl can decode; the cap counts decoded bytes
    if (!userAgent.empty()) curl_easy_setopt(e, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Active::Write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, a.get());
    if (request.method == HttpRequest::Method::Post) {
        a->body = request.body;
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying the bytes, so it must point into a->body and
        // not into the caller's request.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, a->body.c_str());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(a->body.size()));
    }
    if (!request.contentType.empty()) {
        a->headers = curl_slist_append(a->headers, ("Content-Type: " + request.contentType).c_str());
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, a->headers);
    }
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) return fail("cannot start the transfer");
    transfers_.emplace(e, std::move(a));
    return transfer;
}

void HttpClient::Cancel(const std::shared_ptr<HttpTransfer>& transfer) {
    for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
        if (it->second->transfer == transfer) {
            curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(it->first));
            transfers_.erase(it);
            return;
        }
    }
    std::erase(failedAtStart_, transfer);
}

void HttpClient::Poll() {
    for (auto& t : failedAtStart_) t->done_ = true;
    failedAtStart_.clear();
    if (transfers_.empty()) return;
    auto* m = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(m, &running);
    int left = 0;
    // A message is valid only until its handle is removed, so the result code is copied out first.
    while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = transfers_.find(msg->easy_handle);
        if (it == transfers_.end()) continue;
        Active& a = *it->second;
        HttpResponse& r = a.transfer->response_;
        curl_easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &r.status);
        CURLcode code = msg->data.result;
        // The size limit is tested first because its transfer also carries a libcurl error code,
        // which would hide the real reason.
        if (a.tooLarge || code == CURLE_FILESIZE_EXCEEDED) r.error = "response larger than the limit";
        else if (code != CURLE_OK) r.error = curl_easy_strerror(code);
        else if (r.status >= 400) r.error = "HTTP status " + std::to_string(r.status);
        r.ok = r.error.empty();
        if (!r.ok) r.body.clear();
        a.transfer->done_ = true;
        curl_multi_remove_handle(m, a.easy);
        // Erasing destroys the Active behind a, so nothing may use it afterwards. The HttpTransfer
        // lives on in the caller's pointer.
        transfers_.erase(it);
    }
}

}  // namespace engine
