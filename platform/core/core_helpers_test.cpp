#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/random.h"
#include "platform/core/text.h"

namespace platform::core {
namespace {

TEST(ErrorText, FullTextNamesKindMessageAndInnerErrors) {
    const auto inner = std::make_exception_ptr(Exception("network down", nullptr, "FirebaseException"));
    const ApplicationError outer("Could not save", inner);
    EXPECT_EQ(outer.FullText(), "ApplicationException: Could not save ---> FirebaseException: network down");
    EXPECT_EQ(outer.Message(), "Could not save");
    EXPECT_TRUE(IsCancellation(std::make_exception_ptr(OperationCanceledException())));
    EXPECT_FALSE(IsCancellation(inner));
}

TEST(RandomSource, SameSeedSameDrawsAndRangesKeepTheirBounds) {
    Random a(42), b(42);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        const int x = a.Range(3, 7);
        EXPECT_EQ(x, b.Range(3, 7));
        EXPECT_GE(x, 3);
        EXPECT_LT(x, 7);
        seen.insert(x);
        const float f = a.Range(0.5f, 1.5f);
        b.Range(0.5f, 1.5f);
        EXPECT_GE(f, 0.5f);
        EXPECT_LE(f, 1.5f);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(TextHelpers, Utf16CountingTrimmingAndNumbers) {
    EXPECT_EQ(Utf16Length("abc"), 3u);
    EXPECT_EQ(Utf16Length("\xC3\xA9t\xC3\xA9"), 3u);       // été
    EXPECT_EQ(Utf16Length("\xF0\x9F\x98\x80"), 2u);        // one emoji, a surrogate pair
    EXPECT_EQ(Utf16Prefix("a\xF0\x9F\x98\x80z", 2), "a");  // never splits the pair
    EXPECT_EQ(Trim("\xC2\xA0 \t name \xE2\x80\x83\n"), "name");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(ToLowerInvariant("Ann@Example.COM"), "ann@example.com");
    EXPECT_EQ(FormatNumber(std::int64_t{-42}), "-42");
    EXPECT_EQ(FormatNumber(1.5), "1.5");
    EXPECT_EQ(FormatNumber(0.1), "0.1");
    EXPECT_EQ(FormatNumber(3.0), "3");
}

// Malformed sequences of every kind, at the start, after ASCII and after a whole word of ASCII (which the
// quick check reads a word at a time).
TEST(TextHelpers, Utf8ValidationRefusesEveryMalformedSequence) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"plain", true},
        {"ü", true},
        {"\xF0\x9F\x90\xBB", true},
        {"\xC3", false},
        {"\xC0\xAF", false},
        {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false},
        {"\xFF", false},
        {"ok\xE2\x82", false},
    };
    for (const auto& [text, valid] : cases)
        for (const char* prefix : {"", "ab", "eight ch"}) {
            const std::string placed = prefix + text;
            EXPECT_EQ(IsValidUtf8(placed), valid) << placed;
            EXPECT_EQ(IsValidUtf8(placed + "tail"), valid) << placed << "tail";
        }
}

}  // namespace
}  // namespace platform::core
