/*
 * Measures line widths and heights with SDL_ttf through one lookup that opens the font once per
 * whole size and keeps it until destruction, and falls back to the headless metric when no font
 * can be had.
 */
#include "platform/render/ttf_text_measurer.h"

#include <SDL2/SDL_ttf.h>

#include <cmath>
#include <string>

#include "platform/render/fonts.h"

namespace platform::render {

TtfTextMeasurer::TtfTextMeasurer() : ready(TTF_Init() == 0) {}

TtfTextMeasurer::~TtfTextMeasurer() {
    // Fonts must be closed before TTF_Quit; sizes that failed to open are stored as null and
    // skipped.
    for (auto& [size, font] : fonts)
        if (font) TTF_CloseFont(font);
    if (ready) TTF_Quit();
}

TTF_Font* TtfTextMeasurer::Font(float fontSize) const {
    // Sizes share a font after rounding: 39.6 and 40.2 both use 40, and anything below 1 uses 1.
    const int size = std::max(1, static_cast<int>(std::lround(fontSize)));
    if (auto it = fonts.find(size); it != fonts.end()) return it->second;
    TTF_Font* font = ready ? TTF_OpenFont(std::string(Fonts::Regular).c_str(), size) : nullptr;
    fonts.emplace(size, font);  // a failed open is remembered as null: measured by the fallback
    return font;
}

float TtfTextMeasurer::LineWidth(std::string_view utf8, float fontSize) const {
    TTF_Font* font = Font(fontSize);
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, std::string(utf8).c_str(), &w, &h) != 0)
        return fallback.LineWidth(utf8, fontSize);
    return static_cast<float>(w);
}

float TtfTextMeasurer::LineHeight(float fontSize) const {
    TTF_Font* font = Font(fontSize);
    return font ? static_cast<float>(TTF_FontLineSkip(font)) : fallback.LineHeight(fontSize);
}

}  // namespace platform::render
