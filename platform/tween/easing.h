#pragma once
// Easing curves: each maps the progress t of a tween (0 to 1) to the share of the way from its start
// value to its target. Every curve starts at 0 and ends at 1, except Punch, which swings out toward the
// target early, settles in a few shrinking swings and ends back at 0 (the start value). Back and Elastic
// overshoot. A tween whose easing is not set is Linear. Adding a curve is one enum member and one row
// of the table in easing.cpp.

namespace platform::tween {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    Punch,
};

/// The curve's value at t (clamped to 0..1).
float Evaluate(Ease ease, float t);
/// The value every tween with this curve ends on: 1, or 0 for Punch.
float EndValue(Ease ease);

}  // namespace platform::tween
