// One HTTP exchange as the net layer sees it: what to send, the limits that bound it, and
// what came back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct HttpLimits {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    std::size_t maxResponseBytes = 1 << 20;  // a longer body ends the transfer with an error
    long maxRedirects = 3;
};

struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;  // http or https only; anything else fails without a connection
    std::string contentType;
    std::string body;
    HttpLimits limits;

    static HttpRequest Get(std::string url);
    // application/x-www-form-urlencoded; charset=UTF-8, fields percent-encoded in the given order.
    static HttpRequest PostForm(std::string url, const std::vector<std::pair<std::string, std::string>>& fields);
};

struct HttpResponse {
    // The transfer reached the server and got a status below 400 with a body within the limit.
    bool ok = false;
    long status = 0;
    std::vector<std::uint8_t> body;
    std::string error;  // why not ok: the transport's message, the status, or the limit hit
};

// Percent-encoding of a form value (RFC 3986 unreserved characters kept, blanks as "+").
std::string FormEncode(const std::string& value);

}  // namespace engine
