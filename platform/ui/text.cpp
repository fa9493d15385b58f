#include "platform/ui/text.h"

#include <algorithm>

#include "platform/ui/rect_transform.h"
#include "platform/ui/text_measurer.h"

namespace platform::ui {

std::vector<std::string> Text::LinesAt(float size) const {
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
    for (int size = ResizeTextMaxSize; size > ResizeTextMinSize; --size) {
        const auto s = static_cast<float>(size);
        const std::vector<std::string> lines = LinesAt(s);
        const bool fitsWidth = std::ranges::all_of(lines, [&](const std::string& l) {
            return m.LineWidth(l, s) <= r.width;
        });
        if (fitsWidth && static_cast<float>(lines.size()) * m.LineHeight(s) <= r.height) return s;
    }
    return static_cast<float>(ResizeTextMinSize);
}

std::vector<std::string> Text::Lines() const {
    return LinesAt(FittedFontSize());
}

}  // namespace platform::ui
