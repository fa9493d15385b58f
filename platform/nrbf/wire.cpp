#include "platform/nrbf/wire.h"

#include <cstring>

namespace platform::nrbf::wire {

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

bool ValidUtf8Slow(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        // Runs of ASCII eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull) break;
            p += 8;
        }
        if (p == end) break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        std::size_t extra;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0) lo = 0xA0;  // overlong
            if (c == 0xED) hi = 0x9F;  // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0) lo = 0x90;  // overlong
            if (c == 0xF4) hi = 0x8F;  // above U+10FFFF
        } else {
            return false;
        }
        if (static_cast<std::size_t>(end - p) <= extra) return false;
        if (p[1] < lo || p[1] > hi) return false;
        for (std::size_t i = 2; i <= extra; ++i)
            if ((p[i] & 0xC0) != 0x80) return false;
        p += extra + 1;
    }
    return true;
}

bool ValidDecimalText(std::string_view text) {
    if (text.empty() || text.size() > 64) return false;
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
