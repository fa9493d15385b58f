#pragma once
// Outline: the shape an image's art takes in its rectangle, shared by drawing and by masks: the whole
// rectangle, the rectangle with rounded corners, or the ellipse inscribed in it.

#include <algorithm>

#include "platform/scene/vector.h"

namespace platform::ui {

struct Outline {
    enum class Kind { Rectangle, Rounded, Ellipse };
    Kind Shape = Kind::Rectangle;
    /// Corner radius of a rounded outline in the rectangle's units; at most half its shorter side counts.
    float Radius = 0;

    /// Whether a point, from the bottom-left corner of a rectangle of `size`, lies inside the outline.
    bool Contains(scene::Vector2 point, scene::Vector2 size) const {
        if (!(point.x >= 0 && point.y >= 0 && point.x < size.x && point.y < size.y)) return false;
        switch (Shape) {
            case Kind::Rectangle:
                return true;
            case Kind::Ellipse: {
                const float dx = (2 * point.x - size.x) / size.x, dy = (2 * point.y - size.y) / size.y;
                return dx * dx + dy * dy <= 1;
            }
            case Kind::Rounded: {
                const float r = std::min({Radius, size.x / 2, size.y / 2});
                // The nearest point of the rectangle shrunk by the radius; inside when within the radius of
                // it.
                const float cx = std::clamp(point.x, r, size.x - r), cy = std::clamp(point.y, r, size.y - r);
                const float dx = point.x - cx, dy = point.y - cy;
                return dx * dx + dy * dy <= r * r;
            }
        }
        return true;
    }
    /// The same outline measured in units `factor` times smaller (its corner radius scales by `factor`).
    Outline Scaled(float factor) const { return {Shape, Radius * factor}; }
};

}  // namespace platform::ui
