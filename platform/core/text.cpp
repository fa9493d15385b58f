/*
 * Walks UTF-8 text one code point at a time to count, cut, trim and change case, and turns numbers
 * into text. DecodeUtf8 is the shared step: it moves the caller's position by at least one byte,
 * so loops built on it end on malformed input too. Casing writes the mapped code points back
 * through AppendUtf8, while trimming and cutting copy the original bytes. IsValidUtf8Beyond checks
 * byte ranges without decoding, and these must agree with what DecodeUtf8 rejects.
 */
#include "platform/core/text.h"

#include <cmath>
#include <cstring>

#include <fmt/format.h>
#include <unicode/uchar.h>

namespace platform::core {

// Needs pos < s.size(), as the first byte is read unchecked. For E2 82 AC the lead byte gives 2,
// the next makes 0x82, the last 0x20AC, and pos moves by 3.
char32_t DecodeUtf8(std::string_view s, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(pos);
    int extra = 0;
    char32_t c = 0;
    if (b0 < 0x80) {
        ++pos;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        // The length test comes first so that a cut-off sequence is never read past its end. Only
        // the lead byte is skipped, so in E2 followed by "A" the "A" still decodes.
        if (pos + i >= s.size() || (byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    // An overlong form, a surrogate or a code point past U+10FFFF is malformed like a broken sequence:
    // decoding it would let "\xC0\xAF" pass for "/" through casing and trimming.
    static constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (c < smallest[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        ++pos;
        return 0xFFFD;
    }
    pos += extra + 1;
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::size_t Utf16Length(std::string_view s) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < s.size();) units += DecodeUtf8(s, pos) >= 0x10000 ? 2 : 1;
    return units;
}

std::string Utf16Prefix(std::string_view s, std::size_t units) {
    std::size_t pos = 0, used = 0;
    while (pos < s.size()) {
        std::size_t next = pos;
        const std::size_t width = DecodeUtf8(s, next) >= 0x10000 ? 2 : 1;
        // A character above U+FFFF takes two units and is left out if only one remains: "a" plus
        // U+1F600 cut to 2 units gives "a".
        if (used + width > units) break;
        used += width;
        pos = next;
    }
    return std::string(s.substr(0, pos));
}

bool IsWhiteSpace(char32_t c) {
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

std::string Trim(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        std::size_t next = begin;
        if (!IsWhiteSpace(DecodeUtf8(s, next))) break;
        begin = next;
    }
    // Scans forward and remembers the end of the last character that is not white space: " a b "
    // gives begin 1, end 4, so "a b". Text of white space alone leaves end at begin and gives an
    // empty string.
    std::size_t end = begin;
    for (std::size_t pos = begin; pos < s.size();) {
        const bool space = IsWhiteSpace(DecodeUtf8(s, pos));
        if (!space) end = pos;
    }
    return std::string(s.substr(begin, end - begin));
}

namespace {
// Simple (one for one) case mappings: the same in every culture, and never longer than the input.
template <UChar32 (*Map)(UChar32)>
std::string MapCase(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t pos = 0; pos < s.size();)
        AppendUtf8(out, static_cast<char32_t>(Map(static_cast<UChar32>(DecodeUtf8(s, pos)))));
    return out;
}
}  // namespace

std::string ToLowerInvariant(std::string_view s) {
    return MapCase<u_tolower>(s);
}

std::string ToUpperInvariant(std::string_view s) {
    return MapCase<u_toupper>(s);
}

std::string FormatNumber(std::int64_t value) {
    return fmt::format("{}", value);
}

std::string FormatNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // The size limit comes before the cast, which would be undefined for values outside the 64-bit
    // range. So 3.0 prints as "3" and 2.5 goes on to the general form.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return fmt::format("{}", static_cast<std::int64_t>(value));
    return fmt::format("{}", value);
}

bool IsValidUtf8Beyond(std::string_view text) {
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
        // When the eight-byte steps consume the text exactly, there is no byte left to read at p.
        if (p == end) break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        std::size_t extra;
        // Limits for the second byte only. ED A0 80 would be the surrogate U+D800: hi becomes
        // 0x9F, so A0 is refused.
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
        // Must precede the reads of p[1] and beyond: E2 82 at the end has 2 bytes left where 3 are
        // needed.
        if (static_cast<std::size_t>(end - p) <= extra) return false;
        if (p[1] < lo || p[1] > hi) return false;
        for (std::size_t i = 2; i <= extra; ++i)
            if ((p[i] & 0xC0) != 0x80) return false;
        p += extra + 1;
    }
    return true;
}

}  // namespace platform::core
