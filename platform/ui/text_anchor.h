#pragma once
// TextAnchor: where content sits inside a rectangle (text alignment, a layout group's child alignment).

namespace platform::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// The anchor's horizontal place (0 left, 0.5 centre, 1 right) and vertical place (0 bottom .. 1 top).
constexpr float HorizontalFraction(TextAnchor a) {
    return static_cast<float>(static_cast<int>(a) % 3) / 2;
}
constexpr float VerticalFraction(TextAnchor a) {
    return 1 - static_cast<float>(static_cast<int>(a) / 3) / 2;
}

}  // namespace platform::ui
