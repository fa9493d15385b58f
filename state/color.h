#pragma once
// Colour values of the game: `Color32` holds four 8-bit channels (what the palette and the catalogues
// store); `Color` holds four channels from 0 to 1 (what drawing code wants). Converting divides by 255.

#include <cstdint>

namespace Ostrevan {

/// Four floating-point channels, each 0 to 1.
struct Color {
    float r = 0.f;
    float g = 0.f;
    float b = 0.f;
    float a = 0.f;

    friend bool operator==(const Color&, const Color&) = default;
};

/// Four 8-bit channels: red, green, blue, alpha.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color ToColor() const { return Color{r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }

    friend bool operator==(const Color32&, const Color32&) = default;
};

}  // namespace Ostrevan
