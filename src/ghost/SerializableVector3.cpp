/*
 * Formats a stored vector as text through to_chars, which ignores the locale, so the decimal
 * separator is always a point.
 */
#include "ghost/SerializableVector3.h"

#include <charconv>

namespace {

std::string FloatText(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

}  // namespace

std::string SerializableVector3::ToString() const {
    return "[" + FloatText(x) + ", " + FloatText(y) + ", " + FloatText(z) + "]";
}
