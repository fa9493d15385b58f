/*
 * Checks the full text of errors, the seeded random source and the UTF-8 text helpers. The
 * validation and decoding tests share one table of cases, so both are held to the same verdict on
 * each sequence.
 */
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
    // The third argument replaces the default kind name, which is why the full text below shows it
    // after the arrow.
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
        // b makes the same float draw as a so that the two sources stay in step; the next integer
        // comparison depends on it.
        b.Range(0.5f, 1.5f);
        EXPECT_GE(f, 0.5f);
        EXPECT_LE(f, 1.5f);
    }
    // The upper bound of an integer range is left out, so the possible values are 3, 4, 5 and 6,
    // and a thousand draws are expected to meet all four. The float range above may touch its
    // upper bound.
    EXPECT_EQ(seen.size(), 4u);
    // A range with equal bounds gives that bound back.
    EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(TextHelpers, Utf16CountingTrimmingAndNumbers) {
    EXPECT_EQ(Utf16Length("abc"), 3u);
    // Five bytes but three UTF-16 units, as each two-byte letter counts once.
    EXPECT_EQ(Utf16Length("\xC3\xA9t\xC3\xA9"), 3u);       // été
    EXPECT_EQ(Utf16Length("\xF0\x9F\x98\x80"), 2u);        // one emoji, a surrogate pair
    // The letter takes one unit and the emoji needs two, which would make three, so the prefix
    // stops after the letter.
    EXPECT_EQ(Utf16Prefix("a\xF0\x9F\x98\x80z", 2), "a");  // never splits the pair
    // The ends hold a no-break space and an em space besides the ASCII blanks, so trimming has to
    // work on code points and not on bytes.
    EXPECT_EQ(Trim("\xC2\xA0 \t name \xE2\x80\x83\n"), "name");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(ToLowerInvariant("Ann@Example.COM"), "ann@example.com");
    EXPECT_EQ(FormatNumber(std::int64_t{-42}), "-42");
    EXPECT_EQ(FormatNumber(1.5), "1.5");
    EXPECT_EQ(FormatNumber(0.1), "0.1");
    EXPECT_EQ(FormatNumber(3.0), "3");
}

// Invariant casing is one code point for one, the same in every culture (e-mails are compared by it),
// over every script that has case; white space is Unicode's.
TEST(TextHelpers, InvariantCasingAndWhiteSpaceCoverEveryScript) {
    const std::pair<const char*, const char*> lower[] = {
        {"\u0401\u041B\u041A\u0410@\u041F\u0420\u0418\u041C\u0415\u0420.\u0420\u0424",
         "\u0451\u043B\u043A\u0430@\u043F\u0440\u0438\u043C\u0435\u0440.\u0440\u0444"},
        {"\u0386\u0388\u038F", "\u03AC\u03AD\u03CE"},  // Greek capitals with tonos
        {"\u0531\u0532", "\u0561\u0562"},              // Armenian
        {"\u01C4\u0181\u0187", "\u01C6\u0253\u0188"},  // Latin Extended-B
        {"\uFF21\uFF22", "\uFF41\uFF42"},              // full-width
        {"I\u0130\u0131", "ii\u0131"},                 // no Turkish rule, no combining dot
    };
    for (const auto& [in, out] : lower) EXPECT_EQ(ToLowerInvariant(in), out) << in;
    // The last letter, ß, stays as it is: its full upper case is two letters, which a one-for-one
    // mapping cannot give.
    EXPECT_EQ(ToUpperInvariant("\u0451\u0561\uFF41\u00DF"), "\u0401\u0531\uFF21\u00DF");
    for (char32_t c : {U'\t', U' ', U'\u0085', U'\u00A0', U'\u1680', U'\u2007', U'\u2029', U'\u3000'})
        EXPECT_TRUE(IsWhiteSpace(c)) << static_cast<std::uint32_t>(c);
    // The zero-width characters U+200B and U+FEFF are invisible but do not count as white space.
    for (char32_t c : {U'a', U'\u180E', U'\u200B', U'\uFEFF', U'_'})
        EXPECT_FALSE(IsWhiteSpace(c)) << static_cast<std::uint32_t>(c);
    EXPECT_EQ(Trim("\u3000\u205F Anna \u1680"), "Anna");
}

// Malformed sequences of every kind, at the start, after ASCII and after a whole word of ASCII (which the
// quick check reads a word at a time).
const std::vector<std::pair<std::string, bool>>& Utf8Cases() {
    // The refused cases are, in order: a lead byte with nothing after it, an overlong form of '/',
    // the surrogate U+D800, U+110000 just past the last code point, a byte that UTF-8 does not
    // use, and a three-byte sequence cut after two.
    static const std::vector<std::pair<std::string, bool>> cases = {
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
    return cases;
}

TEST(TextHelpers, Utf8ValidationRefusesEveryMalformedSequence) {
    for (const auto& [text, valid] : Utf8Cases())
        for (const char* prefix : {"", "ab", "eight ch"}) {
            // The longest prefix is exactly eight bytes, so the sequence under test begins right
            // after it, at offset 8.
            const std::string placed = prefix + text;
            EXPECT_EQ(IsValidUtf8(placed), valid) << placed;
            // With more text behind it, a cut sequence meets an ordinary letter instead of the end
            // of the string.
            EXPECT_EQ(IsValidUtf8(placed + "tail"), valid) << placed << "tail";
        }
}

TEST(TextHelpers, DecodingGivesTheReplacementCharacterExactlyWhereValidationRefuses) {
    for (const auto& [text, valid] : Utf8Cases()) {
        std::string reencoded;
        bool replaced = false;
        for (std::size_t pos = 0; pos < text.size();) {
            // DecodeUtf8 moves pos on by itself, also over malformed bytes; the loop has no other
            // step and would not end without that.
            const char32_t c = DecodeUtf8(text, pos);
            replaced = replaced || c == 0xFFFD;
            AppendUtf8(reencoded, c);
        }
        EXPECT_EQ(!replaced, valid) << text;
        EXPECT_TRUE(IsValidUtf8(reencoded)) << text;
        if (valid) {
            EXPECT_EQ(reencoded, text);
        }
    }
    // Two refused bytes give two replacement characters of three bytes each, not one for the whole
    // sequence.
    EXPECT_EQ(ToLowerInvariant("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace platform::core
