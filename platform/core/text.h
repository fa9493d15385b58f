#pragma once
// Text and number helpers shared by every layer: UTF-16 counting (where a rule counts characters),
// Unicode trimming, invariant casing (both from ICU's character data), and the one number format of
// logs and texts. Casing by a culture's rules is the device culture's (platform/device/culture.h).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform::core {

/// Length in UTF-16 code units of UTF-8 text (invalid bytes count as one unit each).
std::size_t Utf16Length(std::string_view utf8);
/// The first `units` UTF-16 code units of the text, never splitting a character.
std::string Utf16Prefix(std::string_view utf8, std::size_t units);
/// Removes leading and trailing Unicode white space.
std::string Trim(std::string_view utf8);
/// True for a code point of Unicode's White_Space property (what .NET and `\s` count as white space).
bool IsWhiteSpace(char32_t c);
/// Casing one code point for one by Unicode's simple mappings, independent of any culture (no Turkish
/// dotless i, no final sigma): what e-mails are compared by.
std::string ToLowerInvariant(std::string_view utf8);
std::string ToUpperInvariant(std::string_view utf8);
/// Integers in decimal.
std::string FormatNumber(std::int64_t value);
/// Floating point in shortest round-trip form with "." ("1.5", "0.1", "3").
std::string FormatNumber(double value);

/// True when every byte is below 0x80; whole words at a time, the last one overlapping the one before.
inline bool IsAscii(std::string_view text) {
    const char* p = text.data();
    const std::size_t n = text.size();
    if (n >= 8) {
        std::uint64_t all = 0, word;
        for (std::size_t i = 0; i + 8 <= n; i += 8) {
            std::memcpy(&word, p + i, 8);
            all |= word;
        }
        std::memcpy(&word, p + n - 8, 8);
        return ((all | word) & 0x8080808080808080ull) == 0;
    }
    if (n >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, p, 4);
        std::memcpy(&tail, p + n - 4, 4);
        return ((head | tail) & 0x80808080u) == 0;
    }
    unsigned all = 0;
    for (std::size_t i = 0; i < n; ++i) all |= static_cast<unsigned char>(p[i]);
    return all < 0x80;
}
/// Well-formed UTF-8 with characters beyond ASCII (the general check of IsValidUtf8).
bool IsValidUtf8Beyond(std::string_view text);
/// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. ASCII texts, the most
/// common, are told apart without a call.
inline bool IsValidUtf8(std::string_view text) {
    return IsAscii(text) || IsValidUtf8Beyond(text);
}

/// UTF-8 decoding and encoding of single code points. A malformed sequence (broken, overlong, a surrogate,
/// past U+10FFFF) decodes as U+FFFD and advances one byte, so decoding never yields what IsValidUtf8 refuses.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t c);

}  // namespace platform::core
