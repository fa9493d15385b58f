/*
 * Starts the haze's two endless tweens and works out pin sizes near the rim, keeping no state of
 * its own.
 */
#include "globe/globe_face.h"

#include <algorithm>

#include "platform/tween/tween.h"

namespace Ostrevan::GlobeFace {

using platform::tween::Ease;
using platform::tween::Tween;

void StartHaze(platform::scene::GameObject& haze) {
    Tween::Scale(haze, HazeScale, HazeSeconds).SetEase(Ease::InOutCubic).SetLoopPingPong(-1);
    Tween::Alpha(haze, 1, HazeSeconds).SetFrom(HazeAlphaFrom).SetLoopPingPong(-1);
}

float RimFactor(float distance2, float radius) {
    // Squared distances throughout: no square root per pin and step.
    const float radius2 = radius * radius;
    const float inner = FullSizeRadius * radius;
    const float inner2 = inner * inner;
    const float band = radius2 - inner2;
    // For radius 500 the band runs from 225625 to 250000, so 237812.5 gives t = 0.5 and a factor
    // of 0.5. Radius 0 leaves no band to divide by and gives 0.
    const float t = band > 0 ? (distance2 - inner2) / band : (distance2 < radius2 ? -1.0f : 1.0f);
    return t < 0 ? 1 : 1 - std::min(t, 1.0f);
}

}  // namespace Ostrevan::GlobeFace
