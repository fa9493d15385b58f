#pragma once
// TtfTextMeasurer: measures text with the font the renderer draws it in, so labels fit as they are
// drawn. Install it with ui::TextMeasuring::Set before building scenes (the desktop app does; headless
// tests keep the fixed metric). Without the font it measures as the headless metric.

#include <map>
#include <string_view>

#include "platform/ui/text_measurer.h"

typedef struct _TTF_Font TTF_Font;

namespace platform::render {

class TtfTextMeasurer final : public ui::ITextMeasurer {
public:
    TtfTextMeasurer();
    ~TtfTextMeasurer() override;
    TtfTextMeasurer(const TtfTextMeasurer&) = delete;
    TtfTextMeasurer& operator=(const TtfTextMeasurer&) = delete;

    float LineWidth(std::string_view utf8, float fontSize) const override;
    float LineHeight(float fontSize) const override;

private:
    TTF_Font* Font(float fontSize) const;

    bool ready = false;
    mutable std::map<int, TTF_Font*> fonts;
    ui::HeadlessTextMeasurer fallback;
};

}  // namespace platform::render
