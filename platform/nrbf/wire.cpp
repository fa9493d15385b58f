/*
 * Holds the rules for single values: the least room a primitive takes, and whether a char,
 * date-time or decimal can be stored at all. PrimitiveFault relies on ValidDecimalText for
 * decimals.
 */
#include "platform/nrbf/wire.h"

#include <cstring>

namespace platform::nrbf::wire {

// Char and Decimal vary in length and fall to the default with the one-byte types; for them 1 is a
// lower bound, not the size.
std::size_t MinSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        default:
            return 1;
    }
}

bool ValidDecimalText(std::string_view text) {
    if (text.empty() || text.size() > 64) return false;
    // Each call of `digits` must consume at least one digit, so "-12.5" passes while "-", ".5" and
    // "5." fail.
    std::size_t i = text[0] == '-' ? 1 : 0;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i > start;
    };
    if (!digits()) return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    return i == text.size();
}

std::string_view PrimitiveFault(const Value& value) {
    if (const char16_t* c = value.If<char16_t>()) {
        if (*c >= 0xD800 && *c <= 0xDFFF) return "a char that is a lone surrogate";
    } else if (const DateTime* d = value.If<DateTime>()) {
        // A local time is stored as UTC ticks that may wrap past the last tick; the others may not.
        if (d->Kind() != DateTimeKind::Local && d->Ticks() > DateTime::MaxTicks)
            return "a date-time past the last tick";
    } else if (value.Is<Decimal>()) {
        if (!ValidDecimalText(value.GetDecimal().Text)) return "a malformed decimal";
    }
    return {};
}

}  // namespace platform::nrbf::wire
