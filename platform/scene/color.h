#pragma once
// Color: four floating-point channels (red, green, blue, alpha), each 0 to 1, as drawing code and the
// user interface use them. Equality is exact; Approximately compares computed values.

#include <cmath>

namespace platform::scene {

struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    /// Transparent black.
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    /// The same colour with another alpha.
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

/// Channel-wise interpolation; t is not clamped (overshooting easings go past the ends).
constexpr Color Lerp(Color from, Color to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

inline bool Approximately(Color x, Color y, float tolerance = 1e-4f) {
    return std::fabs(x.r - y.r) <= tolerance && std::fabs(x.g - y.g) <= tolerance &&
           std::fabs(x.b - y.b) <= tolerance && std::fabs(x.a - y.a) <= tolerance;
}

}  // namespace platform::scene
