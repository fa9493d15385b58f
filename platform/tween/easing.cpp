/*
 * Turns a tween's progress into a curve value by looking up a function in a table indexed by the
 * Ease value. Evaluate clamps the progress first, so the curve functions can assume 0 to 1. A
 * compile-time check keeps table and enum in step, and EndValue states what the curves reach at 1.
 */
#include "platform/tween/easing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace platform::tween {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Sets the depth of the overshoot: InBack dips to about -0.1 near t = 0.42.
constexpr float kBack = 1.70158f;
// Each half of InOutBack has half the height, so the factor is larger to keep the overshoot near
// 0.1.
constexpr float kBackInOut = kBack * 1.525f;

float Linear(float t) {
    return t;
}
float InSine(float t) {
    return 1 - std::cos(t * kPi / 2);
}
float OutSine(float t) {
    return std::sin(t * kPi / 2);
}
float InOutSine(float t) {
    return -(std::cos(kPi * t) - 1) / 2;
}
float InCubic(float t) {
    return t * t * t;
}
float OutCubic(float t) {
    return 1 - std::pow(1 - t, 3.f);
}
// Two half-height cubics that meet at 0.5: t = 0.25 gives 4 * 0.015625 = 0.0625.
float InOutCubic(float t) {
    return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
}
float InQuint(float t) {
    return std::pow(t, 5.f);
}
float OutQuint(float t) {
    return 1 - std::pow(1 - t, 5.f);
}
float InOutQuint(float t) {
    return t < 0.5f ? 16 * std::pow(t, 5.f) : 1 - std::pow(-2 * t + 2, 5.f) / 2;
}
// At 0 the power would still be 2^-10, about 0.001, so the start is pinned to 0.
float InExpo(float t) {
    return t <= 0 ? 0 : std::exp2(10 * t - 10);
}
float OutExpo(float t) {
    return t >= 1 ? 1 : 1 - std::exp2(-10 * t);
}
float InOutExpo(float t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
}
float InBack(float t) {
    return (kBack + 1) * t * t * t - kBack * t * t;
}
// With u = t - 1 this equals 1 - InBack(1 - t), so it peaks near 1.1.
float OutBack(float t) {
    const float u = t - 1;
    return 1 + (kBack + 1) * u * u * u + kBack * u * u;
}
float InOutBack(float t) {
    return t < 0.5f ? (std::pow(2 * t, 2.f) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                    : (std::pow(2 * t - 2, 2.f) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
}
// A sine with a period of 0.3 under a growing power of two. At 0 the formula leaves about -0.0005,
// hence the fixed ends.
float InElastic(float t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    return -std::exp2(10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
}
float OutElastic(float t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    return std::exp2(-10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
}
float InOutElastic(float t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    const float c = 2 * kPi / 4.5f;
    return t < 0.5f ? -(std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                    : (std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1;
}
/// A damped swing: up to 1 near t = 0.08, back past the start near 0.27, settling to exactly 0 at 1.
float Punch(float t) {
    constexpr float kPeak = 1.4661931716382939f;  // makes the first swing reach 1
    // The sine crosses zero at each 0.2 and the fourth power shrinks the swings. Changing either
    // factor moves the first peak, and kPeak must then be computed again.
    return kPeak * std::pow(1 - t, 4.f) * std::sin(5 * kPi * t);
}

struct Row {
    Ease ease;
    float (*curve)(float);
};

constexpr Row kCurves[] = {
    {Ease::Linear, Linear},
    {Ease::InSine, InSine},
    {Ease::OutSine, OutSine},
    {Ease::InOutSine, InOutSine},
    {Ease::InCubic, InCubic},
    {Ease::OutCubic, OutCubic},
    {Ease::InOutCubic, InOutCubic},
    {Ease::InQuint, InQuint},
    {Ease::OutQuint, OutQuint},
    {Ease::InOutQuint, InOutQuint},
    {Ease::InExpo, InExpo},
    {Ease::OutExpo, OutExpo},
    {Ease::InOutExpo, InOutExpo},
    {Ease::InBack, InBack},
    {Ease::OutBack, OutBack},
    {Ease::InOutBack, InOutBack},
    {Ease::InElastic, InElastic},
    {Ease::OutElastic, OutElastic},
    {Ease::InOutElastic, InOutElastic},
    {Ease::Punch, Punch},
};

// The size test relies on Punch being the last member, so a new curve goes before it in both enum
// and table.
constexpr bool TableInEnumOrder() {
    for (std::size_t i = 0; i < std::size(kCurves); ++i)
        if (static_cast<std::size_t>(kCurves[i].ease) != i) return false;
    return std::size(kCurves) == static_cast<std::size_t>(Ease::Punch) + 1;
}
static_assert(TableInEnumOrder(), "one row per Ease member, in enum order");

}  // namespace

float Evaluate(Ease ease, float t) {
    const auto i = static_cast<std::size_t>(ease);
    // A value outside the enum, including a negative one that the cast makes huge, falls back to
    // linear.
    if (i >= std::size(kCurves)) return std::clamp(t, 0.f, 1.f);
    return kCurves[i].curve(std::clamp(t, 0.f, 1.f));
}

float EndValue(Ease ease) {
    return ease == Ease::Punch ? 0.f : 1.f;
}

}  // namespace platform::tween
