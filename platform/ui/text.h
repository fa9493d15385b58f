#pragma once
// Text: a UTF-8 label drawn in its rectangle at a font size, aligned horizontally and vertically, tinted
// by its colour.

#include <string>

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

private:
    std::string text;
    float fontSize = 36;
    TextAnchor alignment = TextAnchor::MiddleCenter;
};

}  // namespace platform::ui
