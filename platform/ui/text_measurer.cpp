/*
 * Estimates text widths from a table of per-character advances, and breaks text into lines by
 * asking a measurer how wide each candidate line would be. The headless LineWidth decodes UTF-8,
 * adds up advances in font sizes and multiplies the sum by the font size once. The measurer in use
 * lives in the run context, where Set swaps it. WrapLines takes its measurer as an argument and
 * does not consult the context.
 */
#include "platform/ui/text_measurer.h"

#include <string_view>

#include "platform/core/run_context.h"
#include "platform/core/text.h"

namespace platform::ui {

namespace {

bool IsFullWidth(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
           (c >= 0x1F300 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFD);
}

/// The end (in bytes) of the longest prefix of `word` no wider than `width`, at least one character.
std::size_t FittingPrefix(const ITextMeasurer& m, std::string_view word, float fontSize, float width) {
    std::size_t end = 0;
    // Both offsets stay on character boundaries, because DecodeUtf8 moves next past a whole
    // character; a cut therefore does not split a multi-byte sequence.
    for (std::size_t pos = 0; pos < word.size();) {
        std::size_t next = pos;
        core::DecodeUtf8(word, next);
        // The first character is accepted even when it is too wide, so the caller makes progress.
        // Each prefix is measured whole, which also suits a measurer whose widths do not simply
        // add up.
        if (end > 0 && m.LineWidth(word.substr(0, next), fontSize) > width) break;
        end = pos = next;
    }
    return end;
}

}  // namespace

float HeadlessTextMeasurer::Advance(char32_t c) {
    if (c == ' ') return Space;
    if (c < 0x80) {
        if (std::string_view("fijlrtI.,:;'!|").find(static_cast<char>(c)) != std::string_view::npos)
            return Narrow;
        if (std::string_view("mwMW@").find(static_cast<char>(c)) != std::string_view::npos) return Wide;
        // I, M and W were already caught by the narrow and wide sets, so this range test must come
        // after them.
        if (c >= 'A' && c <= 'Z') return Capital;
        return Regular;
    }
    return IsFullWidth(c) ? FullWidth : Regular;
}

float HeadlessTextMeasurer::LineWidth(std::string_view utf8, float fontSize) const {
    float ems = 0;
    for (std::size_t pos = 0; pos < utf8.size();) ems += Advance(core::DecodeUtf8(utf8, pos));
    return ems * fontSize;
}

TextMeasuring::TextMeasuring() : measurer(std::make_unique<HeadlessTextMeasurer>()) {}

ITextMeasurer& TextMeasuring::Current() {
    return core::RunContext::Current().Get<TextMeasuring>().Measurer();
}

void TextMeasuring::Set(std::unique_ptr<ITextMeasurer> value) {
    auto& self = core::RunContext::Current().Get<TextMeasuring>();
    // Assigning destroys the previous measurer, so a reference obtained earlier from Current()
    // must not be used after this call.
    self.measurer = value ? std::move(value) : std::make_unique<HeadlessTextMeasurer>();
}

std::vector<std::string> WrapLines(const ITextMeasurer& m, std::string_view text, float fontSize,
                                   float width) {
    std::vector<std::string> lines;
    // The body runs at least once, and once more after a trailing '\n': "" gives one empty line,
    // and "a\n" gives "a" and "".
    for (std::size_t start = 0;;) {
        const std::size_t newline = text.find('\n', start);
        const std::string_view paragraph =
            text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        if (width <= 0) {
            lines.emplace_back(paragraph);
        } else {
            std::string line;
            bool open = false;  // a line has begun (it may be empty only for an empty paragraph)
            for (std::size_t w = 0;;) {
                // Two spaces in a row yield an empty word between them, so joining the words again
                // with single spaces keeps the run's length within a line.
                const std::size_t space = paragraph.find(' ', w);
                std::string_view word =
                    paragraph.substr(w, space == std::string_view::npos ? std::string_view::npos : space - w);
                std::string candidate = open ? line + " " + std::string(word) : std::string(word);
                if (!open || m.LineWidth(candidate, fontSize) <= width) {
                    line = std::move(candidate);
                    open = true;
                } else {
                    lines.push_back(std::move(line));
                    line = std::string(word);
                }
                // A word wider than the line is cut where it no longer fits.
                while (m.LineWidth(line, fontSize) > width && core::Utf16Length(line) > 1) {
                    // With the headless metric at size 10 and width 15, "aaaaa b" is cut to "aa"
                    // (11, where three would be 16.5), then "aa" again; the remaining "a" stays
                    // open and takes the next word, giving "a b" (14).
                    const std::size_t cut = FittingPrefix(m, line, fontSize, width);
                    // A single character that takes two UTF-16 units passes the loop's length
                    // test. If it is too wide, the prefix is the whole line, and stopping here
                    // avoids adding an empty line after it.
                    if (cut >= line.size()) break;
                    lines.push_back(line.substr(0, cut));
                    line.erase(0, cut);
                }
                if (space == std::string_view::npos) break;
                w = space + 1;
            }
            lines.push_back(std::move(line));
        }
        if (newline == std::string_view::npos) break;
        start = newline + 1;
    }
    return lines;
}

}  // namespace platform::ui
