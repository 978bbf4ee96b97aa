/*
 * Checks how a list of arguments turns into options or an error text, calling the parser directly
 * without starting the game. Each result carries both parts, and an empty error means the list was
 * accepted. One test reads back options from good lists; the other runs a table of bad lists and
 * compares the whole message.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using app::ParseCommandLine;

TEST(CommandLine, AcceptsTheDocumentedForms) {
    // A value may be the next argument or follow an equals sign; --fixed-dt uses the second form
    // so that both are covered.
    auto r = ParseCommandLine({"--headless", "--level", "7", "--drive", "--screenshot", "shot.png", "--fixed-dt=0.02"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.level, 7);
    EXPECT_TRUE(r.options.drive);
    EXPECT_EQ(r.options.screenshot, "shot.png");
    EXPECT_DOUBLE_EQ(*r.options.fixedDt, 0.02);
    auto s = ParseCommandLine({"--script", "play.json", "--events", "log.jsonl", "--size", "1024x768"});
    ASSERT_EQ(s.error, "");
    // This list has no --headless, so one of its other options must have switched it on.
    EXPECT_TRUE(s.options.headless);
    EXPECT_EQ(s.options.width, 1024);
    EXPECT_EQ(s.options.height, 768);
}

TEST(CommandLine, RejectsBadInputWithOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    // The level cases 0 and 31 sit just outside the range 1 to 30.
    for (const Case& c : std::vector<Case>{
             {{"--bogus"}, "unknown option '--bogus'"},
             {{"--level"}, "option --level needs a value"},
             {{"--level", "0"}, "--level must be a whole number from 1 to 30, got '0'"},
             {{"--level", "31"}, "--level must be a whole number from 1 to 30, got '31'"},
             {{"--car", "x"}, "--car must be a whole number from 1 to 9, got 'x'"},
             {{"--seconds", "-1"}, "--seconds must be a positive number, got '-1'"},
             {{"--seconds", "nan"}, "--seconds must be a positive number, got 'nan'"},
             {{"--fixed-dt", "0"}, "--fixed-dt must be a number of seconds above 0 and at most 1, got '0'"},
             {{"--size", "10x10"}, "--size must be WIDTHxHEIGHT between 320x240 and 7680x4320, got '10x10'"},
             {{"--headless=yes"}, "option --headless takes no value"},
             {{"--screenshot-at", "3"}, "--screenshot-at needs --screenshot FILE"},
         }) {
        auto r = ParseCommandLine(c.args);
        EXPECT_EQ(r.error, c.expected) << c.args[0];
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}
