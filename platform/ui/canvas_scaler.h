#pragma once
// CanvasScaler: the scale of a root canvas for the screen it is shown on. ConstantPixelSize uses
// ScaleFactor as it is; ScaleWithScreenSize compares the screen with ReferenceResolution and blends the
// width and height ratios by MatchWidthOrHeight (0 follows the width, 1 the height) in log space, so a
// layout made for the reference resolution keeps its proportions.

#include "platform/scene/component.h"
#include "platform/scene/vector.h"

namespace platform::ui {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler : public scene::Component {
public:
    ScaleMode Mode = ScaleMode::ScaleWithScreenSize;
    float ScaleFactor = 1;
    scene::Vector2 ReferenceResolution{1920, 1080};
    float MatchWidthOrHeight = 0;

    /// The factor for a screen of this size.
    float FactorFor(float screenWidth, float screenHeight) const;
};

}  // namespace platform::ui
