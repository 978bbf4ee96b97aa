/*
 * Builds GET and form POST requests as plain values, without touching the network. PostForm
 * encodes names and values separately, so an "&" or "=" inside them cannot be taken for a
 * separator.
 */
#include "engine/net/HttpRequest.h"

namespace engine {

std::string FormEncode(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    // Unsigned bytes keep the index c >> 4 within 0 to 15; byte 0xE9 becomes "%E9".
    for (unsigned char c : value) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.' || c == '~';
        if (keep) out += char(c);
        else if (c == ' ') out += '+';
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

HttpRequest HttpRequest::Get(std::string url) {
    HttpRequest r;
    r.url = std::move(url);
    return r;
}

HttpRequest HttpRequest::PostForm(std::string url, const std::vector<std::pair<std::string, std::string>>& fields) {
    HttpRequest r;
    r.method = Method::Post;
    r.url = std::move(url);
    r.contentType = "application/x-www-form-urlencoded; charset=UTF-8";
    for (const auto& [name, value] : fields) {
        // Even an empty field adds "=", so the body is empty only before the first field.
        if (!r.body.empty()) r.body += '&';
        r.body += FormEncode(name) + '=' + FormEncode(value);
    }
    return r;
}

}  // namespace engine
