// Text measuring: the headless metric's table, line breaking, preferred sizes, best fit, and the seam a
// real font measurer plugs into.

#include "platform/ui/text_measurer.h"

#include <gmock/gmock.h>

#include "platform/ui/text.h"
#include "platform/ui/ui_test_fixture.h"

namespace platform::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class TextMeasures : public UiTest {
public:
    Text& MakeText(std::string content, scene::Vector2 size) {
        scene::GameObject& object = CreateUiObject("Label", canvas);
        auto& text = object.AddComponent<Text>();
        RectTransform::Of(object).SetSize(size);
        text.SetText(std::move(content));
        return text;
    }
};

TEST_F(TextMeasures, TheHeadlessMetricAdvancesEachCharacterByItsClass) {
    using M = HeadlessTextMeasurer;
    const struct {
        const char* text;
        float ems;
    } cases[] = {
        {" ", M::Space},
        {"i", M::Narrow},
        {".", M::Narrow},
        {"W", M::Wide},
        {"m", M::Wide},
        {"A", M::Capital},
        {"a", M::Regular},
        {"7", M::Regular},
        {"\xC3\xA9", M::Regular},
        {"\xE6\x97\xA5", M::FullWidth},
        {"\xF0\x9F\x98\x80", M::FullWidth},
        {"\xFF", M::Regular},  // malformed: measured as U+FFFD
    };
    const ITextMeasurer& m = TextMeasuring::Current();
    for (const auto& c : cases) EXPECT_FLOAT_EQ(m.LineWidth(c.text, 20), c.ems * 20) << c.text;
    EXPECT_FLOAT_EQ(m.LineWidth("Wim i", 10), (M::Wide + M::Narrow + M::Wide + M::Space + M::Narrow) * 10);
    EXPECT_FLOAT_EQ(m.LineHeight(10), 12);
}

TEST_F(TextMeasures, LinesBreakBetweenWordsThenInsideAWordTooLongForTheLine) {
    // At size 10 an "a" is 5.5 wide and a space 3.
    const struct {
        const char* text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"aaa bbb", 40, {"aaa bbb"}},
        {"aaa bbb", 30, {"aaa", "bbb"}},
        {"aaa bbb ccc", 40, {"aaa bbb", "ccc"}},
        {"aaaaaaaa", 20, {"aaa", "aaa", "aa"}},
        {"a\n\nb", 100, {"a", "", "b"}},
        {"aaa bbb\nc", 0, {"aaa bbb", "c"}},
        {"", 100, {""}},
    };
    for (const auto& c : cases)
        EXPECT_THAT(WrapLines(TextMeasuring::Current(), c.text, 10, c.width), ElementsAreArray(c.lines))
            << c.text << " in " << c.width;
}

TEST_F(TextMeasures, PreferredSizesAndBestFitFollowTheRectangleAndTheWrapping) {
    Text& text = MakeText("mm mm\nmm", {100, 100});
    text.SetFontSize(20);
    EXPECT_FLOAT_EQ(text.PreferredWidth(), (4 * 0.9f + 0.3f) * 20);  // the widest line, unwrapped
    EXPECT_FLOAT_EQ(text.PreferredHeight(), 2 * 24);                 // "mm mm" (78 wide) fits in 100
    text.SetFontSize(30);
    EXPECT_FLOAT_EQ(text.PreferredHeight(), 3 * 36);  // now it wraps
    EXPECT_FLOAT_EQ(text.FittedFontSize(), 30);       // best fit off: the font size

    const struct {
        const char* content;
        scene::Vector2 size;
        bool wrap;
        float fitted;
    } cases[] = {
        {"mmmm", {100, 100}, true, 27},    // 3.6 font sizes wide: the width decides
        {"mmmm", {100, 30}, true, 25},     // 1.2 font sizes tall: the height decides
        {"mm mm", {100, 100}, true, 40},   // two lines of "mm" fit at the largest size
        {"mm mm", {100, 100}, false, 25},  // one line of 3.9 font sizes
        {"mmmm", {10, 10}, true, 12},      // nothing fits: the smallest size
    };
    for (const auto& c : cases) {
        Text& fitted = MakeText(c.content, c.size);
        fitted.ResizeTextForBestFit = true;
        fitted.ResizeTextMinSize = 12;
        fitted.ResizeTextMaxSize = 40;
        fitted.Wrap = c.wrap;
        EXPECT_FLOAT_EQ(fitted.FittedFontSize(), c.fitted) << c.content << " " << c.size.y << " " << c.wrap;
    }
    Text& twoLines = MakeText("mm mm", {100, 100});
    twoLines.ResizeTextForBestFit = true;
    EXPECT_THAT(twoLines.Lines(), ElementsAre("mm", "mm"));
}

/// Ten pixels a byte, lines as tall as the font size.
class FixedMeasurer final : public ITextMeasurer {
public:
    float LineWidth(std::string_view utf8, float) const override {
        return 10.f * static_cast<float>(utf8.size());
    }
    float LineHeight(float fontSize) const override { return fontSize; }
};

TEST_F(TextMeasures, AnotherMeasurerSetInTheRunContextMeasuresEveryText) {
    Text& text = MakeText("abc def", {50, 100});
    TextMeasuring::Set(std::make_unique<FixedMeasurer>());
    EXPECT_FLOAT_EQ(text.PreferredWidth(), 70);
    EXPECT_FLOAT_EQ(text.PreferredHeight(), 2 * 36);
    TextMeasuring::Set(nullptr);
    EXPECT_FLOAT_EQ(text.PreferredWidth(), TextMeasuring::Current().LineWidth("abc def", 36));
    EXPECT_NE(text.PreferredWidth(), 70);
}

}  // namespace
}  // namespace platform::ui::testing
