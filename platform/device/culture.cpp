#include "platform/device/culture.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace platform::device {
namespace {

// The culture's name is a language tag ("tr-TR"); one ICU cannot read cases by the root rules.
icu::Locale LocaleOf(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(name, status);
    return U_SUCCESS(status) ? locale : icu::Locale::getRoot();
}

std::string Utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Text made of upper-case letters and caseless characters, with at least one letter that has case.
bool IsAllCapitals(const icu::UnicodeString& word) {
    bool cased = false;
    for (int32_t i = 0; i < word.length(); i = word.moveIndex32(i, 1)) {
        const UChar32 c = word.char32At(i);
        if (u_isULowercase(c) || u_istitle(c)) return false;
        cased |= u_isUUppercase(c);
    }
    return cased;
}

}  // namespace

void Culture::Set(std::string cultureName, std::string uiCultureName) {
    name = std::move(cultureName);
    uiName = std::move(uiCultureName);
}

std::string Culture::ToLower(std::string_view text) const {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
    return Utf8(u.toLower(LocaleOf(name)));
}

std::string Culture::ToUpper(std::string_view text) const {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
    return Utf8(u.toUpper(LocaleOf(name)));
}

std::string Culture::ToTitleCase(std::string_view text) const {
    const icu::Locale locale = LocaleOf(name);
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(locale, status));
    if (U_FAILURE(status) || !words) return std::string(text);
    words->setText(u);
    icu::UnicodeString out;
    for (int32_t start = words->first(), end = words->next(); end != icu::BreakIterator::DONE;
         start = end, end = words->next()) {
        icu::UnicodeString part(u, start, end - start);
        // Each word is cased on its own, so its end is the end a final sigma looks for.
        if (words->getRuleStatus() != UBRK_WORD_NONE && !IsAllCapitals(part))
            part.toTitle(nullptr, locale, U_TITLECASE_WHOLE_STRING);
        out += part;
    }
    return Utf8(out);
}

}  // namespace platform::device
