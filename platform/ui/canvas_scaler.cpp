/*
 * Derives the canvas scale from the screen-to-reference ratios, blended as base-2 logarithms.
 */
#include "platform/ui/canvas_scaler.h"

#include <cmath>

namespace platform::ui {

float CanvasScaler::FactorFor(float screenWidth, float screenHeight) const {
    // A reference side of zero or less cannot be divided by, so it takes the constant-factor path
    // too.
    if (Mode == ScaleMode::ConstantPixelSize || ReferenceResolution.x <= 0 || ReferenceResolution.y <= 0)
        return ScaleFactor > 0 ? ScaleFactor : 1;
    const float logWidth = std::log2(screenWidth / ReferenceResolution.x);
    const float logHeight = std::log2(screenHeight / ReferenceResolution.y);
    // Ratios 2 and 0.5 with a match of 0.5 give logs 1 and -1, a blend of 0 and a factor of 1; a
    // plain average would give 1.25.
    return std::exp2(logWidth + (logHeight - logWidth) * MatchWidthOrHeight);
}

}  // namespace platform::ui
