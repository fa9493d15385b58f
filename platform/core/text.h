#pragma once
// Text and number helpers shared by every layer: UTF-16 counting (where a rule counts characters),
// Unicode trimming, invariant lower-casing, and the one number format of logs and texts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::core {

/// Length in UTF-16 code units of UTF-8 text (invalid bytes count as one unit each).
std::size_t Utf16Length(std::string_view utf8);
/// The first `units` UTF-16 code units of the text, never splitting a character.
std::string Utf16Prefix(std::string_view utf8, std::size_t units);
/// Removes leading and trailing Unicode white space.
std::string Trim(std::string_view utf8);
/// True for a code point .NET counts as white space.
bool IsWhiteSpace(char32_t c);
/// ASCII and Latin-1/Latin Extended-A lower-casing, independent of any culture.
std::string ToLowerInvariant(std::string_view utf8);
std::string ToUpperInvariant(std::string_view utf8);
/// Integers in decimal.
std::string FormatNumber(std::int64_t value);
/// Floating point in shortest round-trip form with "." ("1.5", "0.1", "3").
std::string FormatNumber(double value);

/// UTF-8 decoding and encoding of single code points.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t c);

}  // namespace platform::core
