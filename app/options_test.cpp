/*
 * Checks ParseOptions from the outside: accepted arguments by the fields they fill, refused ones
 * by the exception type. No test touches files or opens a window, so the paths are plain text and
 * need not exist.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Ostrevan::App {
namespace {

TEST(AppOptions, ParsesEveryOptionAndRefusesBadOnes) {
    const auto o = ParseOptions({"--headless", "--run-ms", "2500", "--data-dir", "/tmp/d", "--cloud-dir",
                                 "/tmp/c", "--content-store", "/tmp/s"});
    EXPECT_TRUE(o.Script.empty());
    EXPECT_TRUE(o.Headless);
    EXPECT_EQ(o.RunMs, 2500);
    EXPECT_EQ(o.DataDir, "/tmp/d");
    EXPECT_EQ(o.CloudDir, "/tmp/c");
    EXPECT_EQ(o.ContentStore, "/tmp/s");
    // Each entry fails for its own reason. 9223372036854775807 still fits long long, so the clock
    // limit refuses it and not the parser, while 4611686018428 is just 1 ms over that limit. The
    // options that end the list of arguments lack their value.
    for (const auto& bad : std::vector<std::vector<std::string>>{{"--run-ms"},
                                                                 {"--run-ms", "-1"},
                                                                 {"--run-ms", "12x"},
                                                                 {"--frobnicate"},
                                                                 {"--data-dir"},
                                                                 {"--run-ms", "9223372036854775807"},
                                                                 {"--run-ms", "4611686018428"},
                                                                 {"--script"},
                                                                 {"--script", "a.script", "--run-ms", "5"}})
        EXPECT_THROW(ParseOptions(bad), std::invalid_argument);
    EXPECT_TRUE(ParseOptions({"--help"}).Help);
    EXPECT_EQ(ParseOptions({"--headless", "--script", "first-run.script"}).Script, "first-run.script");
    EXPECT_EQ(ParseOptions({"--run-ms", "4611686018427"}).RunMs, 4611686018427)
        << "the longest run the clock can hold";
}

// Covers the defaults, then runs a table of sizes through both edges of the range: 1 and 16384 are
// accepted, 0 and 16385 refused.
TEST(AppOptions, SizeIsWidthByHeightInPixels) {
    EXPECT_FALSE(ParseOptions({}).Size) << "no size given: the window's default";
    EXPECT_FALSE(ParseOptions({}).Headless) << "no options: the window";
    struct Case {
        const char* text;
        int width, height;  // 0 when refused
    };
    // The eleven-digit width is stopped by the length check before any conversion, and the empty
    // text fails because it has no x to split at.
    const Case cases[] = {
        {"1280x720", 1280, 720},
        {"720x1280", 720, 1280},
        {"1x1", 1, 1},
        {"16384x16384", 16384, 16384},
        {"1280X720", 0, 0},
        {"1280x", 0, 0},
        {"x720", 0, 0},
        {"0x720", 0, 0},
        {"-5x720", 0, 0},
        {"1280x720x3", 0, 0},
        {"12 80x720", 0, 0},
        {"1280x+720", 0, 0},
        {"16385x720", 0, 0},
        {"99999999999x720", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        // Adds the size text to any failure message, since the assertions are shared by all the
        // cases.
        SCOPED_TRACE(c.text);
        // A width of 0 can mark a refusal because no accepted size has a side below 1.
        if (c.width == 0) {
            EXPECT_THROW(ParseOptions({"--size", c.text}), std::invalid_argument);
            continue;
        }
        const auto size = ParseOptions({"--size", c.text}).Size;
        // Stops the test here if the size is missing, because the next lines dereference it.
        ASSERT_TRUE(size);
        EXPECT_EQ(size->Width, c.width);
        EXPECT_EQ(size->Height, c.height);
    }
    // Here no value follows the option, so the error arises before the size is parsed, unlike the
    // empty text in the table.
    EXPECT_THROW(ParseOptions({"--size"}), std::invalid_argument);
}

TEST(AppOptions, ExitingAfterTheFirstFrameNeedsTheWindow) {
    EXPECT_TRUE(ParseOptions({"--exit-after-first-frame"}).ExitAfterFirstFrame);
    // Both conflicts are found only after all the arguments are read; either option of a pair is
    // accepted alone.
    EXPECT_THROW(ParseOptions({"--headless", "--exit-after-first-frame"}), std::invalid_argument);
    EXPECT_THROW(ParseOptions({"--exit-after-first-frame", "--script", "a.script"}), std::invalid_argument);
}

}  // namespace
}  // namespace Ostrevan::App
