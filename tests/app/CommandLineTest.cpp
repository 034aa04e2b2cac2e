/*
 * Checks ParseCommandLine on argument lists without the program name. One test passes the flags
 * together and reads back each option, the other feeds one bad list at a time and compares the
 * complete error text.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using app::ParseCommandLine;

TEST(CommandLine, ParsesEveryFlag) {
    std::string error;
    auto o = ParseCommandLine({"--headless", "--frames", "120", "--seed", "42", "--level", "3", "--data-dir", "/tmp/d",
                               "--content", "c", "--trace", "t.jsonl", "--fps", "30", "--max-seconds", "90", "--offline",
                               "--full-teardown"},
                              error);
    // Stops here on failure, because the lines below dereference the result.
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 120);
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->level, 3);
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->contentDir, "c");
    EXPECT_EQ(o->traceFile, "t.jsonl");
    EXPECT_FLOAT_EQ(o->fps, 30);
    EXPECT_DOUBLE_EQ(o->maxSeconds, 90);
    EXPECT_TRUE(o->offline);
    EXPECT_TRUE(o->fullTeardown);
    EXPECT_FALSE(o->exitWithoutTeardown);  // the program's own choice, never a flag's
}

// The messages quote the value as typed, so the comparison is exact, wording included.
TEST(CommandLine, BadFlagsAndValuesNameTheFlag) {
    // The list includes text that number parsing alone may accept: "1.5" would read as 1 if the
    // rest were ignored, and "nan" compares false against both limits of a range.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames: \"ten\" is not a positive whole number"},
        {{"--frames", "-5"}, "--frames: \"-5\" is not a positive whole number"},
        {{"--seed", "1.5"}, "--seed: \"1.5\" is not a whole number"},
        {{"--level", "0"}, "--level: \"0\" is not a level number (1 or more)"},
        {{"--fps", "nan"}, "--fps: \"nan\" is not a frame rate between 1 and 1000"},
        {{"--bogus"}, "unknown option --bogus"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, error));
        EXPECT_EQ(error, c.message);
    }
}
