#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/EventLog.h"

using namespace engine;
using nlohmann::json;

// A line is the event's fields with the time (to the microsecond), the frame and the name
// added; a field named like one of those keeps its own value, and fields that are not an object
// add nothing.
TEST(EventLog, LinesAreTheFieldsWithTimeFrameAndName) {
    EventLog log;
    log.SetCapture(true);
    log.Write("hit", {{"a", 1}, {"b", "x"}}, 1.2345678, 7);
    log.Write("own", {{"event", "mine"}, {"t", 99}, {"frame", -1}, {"c", true}}, 2, 8);
    log.Write("bare", json::array({1, 2}), 3, 9);
    ASSERT_EQ(log.captured().size(), 3u);
    EXPECT_EQ(log.captured()[0], (json{{"t", 1.234568}, {"frame", 7}, {"event", "hit"}, {"a", 1}, {"b", "x"}}));
    EXPECT_EQ(log.captured()[1], (json{{"t", 99}, {"frame", -1}, {"event", "mine"}, {"c", true}}));
    EXPECT_EQ(log.captured()[2], (json{{"t", 3}, {"frame", 9}, {"event", "bare"}}));
}
