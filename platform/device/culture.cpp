#include "platform/device/culture.h"

#include "platform/core/text.h"

namespace platform::device {
namespace {

bool IsWordChar(char32_t c) {
    if (c == '\'' || c == 0x2019) return true;
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    return c >= 0xC0 && c != 0xD7 && c != 0xF7 && !core::IsWhiteSpace(c) && !(c >= 0x2000 && c <= 0x206F);
}

std::string Encode(char32_t c) {
    std::string s;
    core::AppendUtf8(s, c);
    return s;
}

}  // namespace

void Culture::Set(std::string cultureName, std::string uiCultureName) {
    name = std::move(cultureName);
    uiName = std::move(uiCultureName);
}

std::string Culture::ToTitleCase(std::string_view text) const {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = pos;
        const char32_t c = core::DecodeUtf8(text, next);
        if (!IsWordChar(c)) {
            out.append(text.substr(pos, next - pos));
            pos = next;
            continue;
        }
        std::size_t end = pos;
        while (end < text.size()) {
            std::size_t probe = end;
            if (!IsWordChar(core::DecodeUtf8(text, probe))) break;
            end = probe;
        }
        const std::string_view word = text.substr(pos, end - pos);
        const std::string upper = core::ToUpperInvariant(word);
        if (upper == word && core::ToLowerInvariant(word) != word) {
            out.append(word);  // an acronym
        } else {
            std::size_t first = 0;
            const char32_t head = core::DecodeUtf8(word, first);
            out += core::ToUpperInvariant(Encode(head));
            out += core::ToLowerInvariant(word.substr(first));
        }
        pos = end;
    }
    return out;
}

}  // namespace platform::device
