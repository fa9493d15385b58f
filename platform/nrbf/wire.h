#pragma once
// What the reader and the writer share about the bytes: record numbers, primitive sizes and the checks
// of single values, so that the writer never produces a value the reader refuses.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/nrbf/graph.h"

namespace platform::nrbf::wire {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

/// The most dimensions a .NET array has.
inline constexpr std::int32_t MaxRank = 32;

/// The fewest bytes one value of the type takes in the stream.
std::size_t MinSize(PrimitiveType type);
bool ValidUtf8Slow(std::string_view text);
/// True when every byte is below 0x80; whole words at a time, the last one overlapping the one before.
inline bool AsciiOnly(std::string_view text) {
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
/// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. ASCII texts, the most
/// common, are told apart without a call.
inline bool ValidUtf8(std::string_view text) {
    return AsciiOnly(text) || ValidUtf8Slow(text);
}

/// The invariant text of a decimal: an optional "-", digits, optionally "." and digits; at most 64 bytes.
bool ValidDecimalText(std::string_view text);
/// Why a single primitive value cannot be stored (a surrogate char, a date past the last tick, a
/// malformed decimal); empty when it can.
std::string_view PrimitiveFault(const Value& value);

}  // namespace platform::nrbf::wire
