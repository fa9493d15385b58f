#pragma once
// What the reader and the writer share about the bytes: record numbers, primitive sizes and the checks
// of single values, so that the writer never produces a value the reader refuses.

#include <cstddef>
#include <cstdint>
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
/// The invariant text of a decimal: an optional "-", digits, optionally "." and digits; at most 64 bytes.
bool ValidDecimalText(std::string_view text);
/// Why a single primitive value cannot be stored (a surrogate char, a date past the last tick, a
/// malformed decimal); empty when it can.
std::string_view PrimitiveFault(const Value& value);

}  // namespace platform::nrbf::wire
