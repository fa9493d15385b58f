#pragma once
// Text: a UTF-8 label drawn in its rectangle at a font size, aligned horizontally and vertically, tinted
// by its colour.
//
// Measuring goes through the run's text measurer (text_measurer.h):
// - With Wrap set (the default) lines break to the rectangle's width (WrapLines); without it only at
//   '\n'.
// - PreferredWidth is the widest line broken only at '\n', and PreferredHeight the height of the lines as
//   wrapped to the rectangle's width, both at FontSize.
// - With ResizeTextForBestFit the label is drawn at FittedFontSize: the largest whole font size from
//   ResizeTextMaxSize down to ResizeTextMinSize at which its lines fit the rectangle in width and height
//   with no word cut (ResizeTextMinSize when none does). Without it FittedFontSize is FontSize.

#include <string>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/text_anchor.h"

namespace platform::ui {

class Text : public Graphic {
public:
    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    float FontSize() const { return fontSize; }
    void SetFontSize(float value) { fontSize = value; }
    TextAnchor Alignment() const { return alignment; }
    void SetAlignment(TextAnchor value) { alignment = value; }

    bool Wrap = true;
    bool ResizeTextForBestFit = false;
    int ResizeTextMinSize = 10;
    int ResizeTextMaxSize = 40;

    float PreferredWidth() const;
    float PreferredHeight() const;
    /// The font size the label is drawn at.
    float FittedFontSize() const;
    /// The lines drawn, at FittedFontSize.
    std::vector<std::string> Lines() const;

private:
    std::vector<std::string> LinesAt(float size) const;

    std::string text;
    float fontSize = 36;
    TextAnchor alignment = TextAnchor::MiddleCenter;
};

}  // namespace platform::ui
