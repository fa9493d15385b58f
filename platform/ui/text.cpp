/*
 * Measures a label by wrapping its text at a given size and asking the current text measurer for
 * widths and heights. Best fit repeats this for falling whole sizes until one fits, and the drawn
 * lines are wrapped at that size.
 */
#include "platform/ui/text.h"

#include <algorithm>

#include "platform/ui/rect_transform.h"
#include "platform/ui/text_measurer.h"

namespace platform::ui {

std::vector<std::string> Text::LinesAt(float size) const {
    // A width of 0 asks for breaks at '\n' only.
    return WrapLines(TextMeasuring::Current(), text, size, Wrap ? GetRectTransform().GetRect().width : 0);
}

float Text::PreferredWidth() const {
    const ITextMeasurer& m = TextMeasuring::Current();
    float widest = 0;
    for (const std::string& line : WrapLines(m, text, fontSize, 0))
        widest = std::max(widest, m.LineWidth(line, fontSize));
    return widest;
}

float Text::PreferredHeight() const {
    return static_cast<float>(LinesAt(fontSize).size()) * TextMeasuring::Current().LineHeight(fontSize);
}

float Text::FittedFontSize() const {
    if (!ResizeTextForBestFit) return fontSize;
    const ITextMeasurer& m = TextMeasuring::Current();
    const Rect r = GetRectTransform().GetRect();
    // Sizes are compared with a little slack so that a size that fits exactly is not lost to rounding.
    constexpr float slack = 1e-3f;
    std::vector<std::string_view> words;
    // Splits at spaces and line breaks; the views point into text, which stays unchanged
    // meanwhile.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = text.find_first_of(" \n", start);
        words.push_back(std::string_view(text).substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // The minimum size is not tested, only returned when each larger one fails.
    for (int size = ResizeTextMaxSize; size > ResizeTextMinSize; --size) {
        const auto s = static_cast<float>(size);
        const auto fits = [&](std::string_view line) { return m.LineWidth(line, s) <= r.width + slack; };
        // Words are checked unwrapped, since wrapping could cut a long word into pieces that fit.
        if (!std::ranges::all_of(words, fits)) continue;
        const std::vector<std::string> lines = LinesAt(s);
        // The width check matters when Wrap is off, as lines may then exceed the rectangle.
        if (std::ranges::all_of(lines, fits) &&
            static_cast<float>(lines.size()) * m.LineHeight(s) <= r.height + slack)
            return s;
    }
    return static_cast<float>(ResizeTextMinSize);
}

std::vector<std::string> Text::Lines() const {
    return LinesAt(FittedFontSize());
}

}  // namespace platform::ui
