// The regular expression wrapper: whole and partial matches, Unicode classes on UTF-8 text, a pattern that
// does not compile, and text that is not UTF-8.

#include "platform/core/regex.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::core {
namespace {

TEST(Regex, FullMatchNeedsTheWholeTextAndPartialMatchAnyPart) {
    const Regex digits("[0-9]+");
    ASSERT_TRUE(digits.Ok());
    EXPECT_TRUE(digits.FullMatch("2024"));
    EXPECT_FALSE(digits.FullMatch("x2024"));
    EXPECT_TRUE(digits.PartialMatch("x2024"));
    EXPECT_FALSE(digits.PartialMatch("none"));
    EXPECT_FALSE(digits.FullMatch(""));
}

TEST(Regex, SpelledOutWhiteSpaceClassCoversUnicodeSeparatorsOnUtf8) {
    const Regex space("[\\t\\n\\v\\f\\r\\x{85}\\p{Z}]");
    ASSERT_TRUE(space.Ok()) << space.Error();
    for (const char* text : {" ", "\t", "\v", "\xC2\x85", "\xC2\xA0", "\xE2\x80\x83", "\xE3\x80\x80"})
        EXPECT_TRUE(space.FullMatch(text)) << text;
    // One class matches one character, whatever its UTF-8 length.
    EXPECT_FALSE(space.FullMatch("\xE2\x80\x83\xE2\x80\x83"));
    EXPECT_FALSE(space.FullMatch("a"));
}

TEST(Regex, ABadPatternMatchesNothingAndSaysWhy) {
    const Regex bad("([a-z]");
    EXPECT_FALSE(bad.Ok());
    EXPECT_FALSE(bad.Error().empty());
    EXPECT_FALSE(bad.FullMatch("a"));
    EXPECT_FALSE(bad.PartialMatch("a"));
}

TEST(Regex, InvalidUtf8IsMatchedWithoutFailing) {
    const Regex word("[^@]+");
    const std::string broken = "a\xFF" "b";
    EXPECT_FALSE(word.FullMatch(broken));
    EXPECT_TRUE(word.PartialMatch(broken));
}

}  // namespace
}  // namespace platform::core
