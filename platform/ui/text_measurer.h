#pragma once
// Text measuring: how wide a line of text is and how tall its lines are at a font size, for sizing and
// fitting labels (Text::PreferredWidth, best fit, wrapping).
//
// The measurer is a seam of the run context (TextMeasuring::Current()): headless runs use
// HeadlessTextMeasurer, a fixed metric; a renderer with real fonts sets its own with TextMeasuring::Set
// before building scenes. Every measure and every layout below goes through the current one.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::core {
class RunContext;
}

namespace platform::ui {

class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;
    /// Width in pixels of one line (no line breaks) at a font size.
    virtual float LineWidth(std::string_view utf8, float fontSize) const = 0;
    /// Distance in pixels from one line to the next at a font size.
    virtual float LineHeight(float fontSize) const = 0;
};

/// The headless metric: each character advances a fixed fraction of the font size by its class, summed
/// over the line (no kerning); a line is 1.2 font sizes tall. Malformed UTF-8 measures as U+FFFD.
class HeadlessTextMeasurer final : public ITextMeasurer {
public:
    /// Advances in font sizes, by class.
    static constexpr float Space = 0.3f;
    /// "fijlrtI.,:;'!|"
    static constexpr float Narrow = 0.3f;
    /// "mwMW@"
    static constexpr float Wide = 0.9f;
    /// The other upper-case letters A to Z.
    static constexpr float Capital = 0.7f;
    /// CJK, Hangul, full-width forms and pictographs (U+1100 and up in those blocks).
    static constexpr float FullWidth = 1.0f;
    /// Everything else (lower case, digits, other scripts).
    static constexpr float Regular = 0.55f;
    static constexpr float LineSpacing = 1.2f;

    /// The advance of one character, in font sizes.
    static float Advance(char32_t c);

    float LineWidth(std::string_view utf8, float fontSize) const override;
    float LineHeight(float fontSize) const override { return fontSize * LineSpacing; }
};

/// The run's measurer (RunContext::Get<TextMeasuring>()).
class TextMeasuring {
public:
    TextMeasuring();
    static ITextMeasurer& Current();
    /// Replaces the measurer; null puts the headless metric back.
    static void Set(std::unique_ptr<ITextMeasurer> measurer);

    ITextMeasurer& Measurer() const { return *measurer; }

private:
    std::unique_ptr<ITextMeasurer> measurer;
};

/// Breaks text into lines no wider than `width`: at each '\n', then between words (at spaces, the space
/// at a break dropped), and inside a word only when the word alone is wider than `width` (as many
/// characters as fit, at least one). A width of 0 or less breaks only at '\n'.
std::vector<std::string> WrapLines(const ITextMeasurer& measurer, std::string_view utf8, float fontSize,
                                   float width);

}  // namespace platform::ui
