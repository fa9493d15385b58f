#pragma once
// The face of a turning globe, shared by the globe screen's globe and the cutscene's back-to-globe card:
// the breathing haze over it and the size of a pin near its rim.

#include "platform/scene/game_object.h"

namespace Ostrevan::GlobeFace {

/// Pins keep their full size within this share of the face's radius.
inline constexpr float FullSizeRadius = 0.95f;
inline constexpr float HazeScale = 1.1f;
inline constexpr float HazeSeconds = 7.5f;
inline constexpr float HazeAlphaFrom = 0.5f;

/// The haze breathes without end: its scale towards 1.1 and back (ease-in-out cubic) and its alpha from
/// 0.5 to 1 and back, 7.5 s each way.
void StartHaze(platform::scene::GameObject& haze);

/// The size factor of a pin `distance2` (squared) from the centre of a face of `radius`: 1 within 0.95 of
/// the radius, falling linearly in the squared distance to 0 at the rim and beyond. A pin is shown only
/// while `distance2` is below the squared radius.
float RimFactor(float distance2, float radius);

}  // namespace Ostrevan::GlobeFace
