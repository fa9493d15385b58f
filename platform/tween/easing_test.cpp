// The easing table: where every curve starts and ends, and the shapes tweens rely on.

#include "platform/tween/easing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform::tween {
namespace {

// Written by hand, so a new curve must be added here to have its ends tested.
constexpr Ease kAll[] = {Ease::Linear,    Ease::InSine,     Ease::OutSine,      Ease::InOutSine,
                         Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuint,
                         Ease::OutQuint,  Ease::InOutQuint, Ease::InExpo,       Ease::OutExpo,
                         Ease::InOutExpo, Ease::InBack,     Ease::OutBack,      Ease::InOutBack,
                         Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::Punch};

// Progress of -3 and 7 must give the same results as 0 and 1, which covers the clamping.
TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOneButPunchEndsBackAtZero) {
    for (Ease e : kAll) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-5);
        EXPECT_NEAR(Evaluate(e, 1), EndValue(e), 1e-5);
        EXPECT_NEAR(Evaluate(e, -3), 0, 1e-5);  // clamped
        EXPECT_NEAR(Evaluate(e, 7), EndValue(e), 1e-5);
    }
    EXPECT_EQ(EndValue(Ease::Punch), 0);
}

// Checks single points first, then mirror and point symmetry, and last the overshoot found by
// sampling.
TEST(Easing, CurvesHaveTheirShapes) {
    struct Case {
        Ease ease;
        float t, value;
    };
    // Expected values follow from the formulas: OutCubic at 0.5 is 1 - 0.5^3 = 0.875, and InExpo
    // at 0.5 is 2^-5 = 1/32.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},           {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)}, {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InCubic, 0.5f, 0.125f},          {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},     {Ease::InQuint, 0.5f, 1 / 32.f},
        {Ease::OutQuint, 0.5f, 1 - 1 / 32.f},   {Ease::InOutQuint, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 1 / 32.f},         {Ease::OutExpo, 0.5f, 1 - 1 / 32.f},
        {Ease::InOutExpo, 0.5f, 0.5f},
    };
    for (const Case& k : cases) EXPECT_NEAR(Evaluate(k.ease, k.t), k.value, 1e-5) << static_cast<int>(k.ease);

    // The "in" curves and "out" curves mirror each other.
    for (auto [in, out] : {std::pair{Ease::InCubic, Ease::OutCubic},
                           {Ease::InBack, Ease::OutBack},
                           {Ease::InElastic, Ease::OutElastic},
                           {Ease::InSine, Ease::OutSine}})
        for (float t : {0.1f, 0.3f, 0.7f})
            EXPECT_NEAR(Evaluate(in, t), 1 - Evaluate(out, 1 - t), 1e-5)
                << static_cast<int>(in) << " at " << t;

    // Every in-out curve is point-symmetric about its middle: f(t) + f(1 - t) = 1.
    for (Ease e : {Ease::InOutSine, Ease::InOutCubic, Ease::InOutQuint, Ease::InOutExpo, Ease::InOutBack,
                   Ease::InOutElastic})
        for (float t : {0.05f, 0.15f, 0.3f, 0.45f, 0.5f})
            EXPECT_NEAR(Evaluate(e, t) + Evaluate(e, 1 - t), 1, 1e-4) << static_cast<int>(e) << " at " << t;

    // Back and elastic overshoot; punch swings out to the target, back past the start and settles.
    float lowBack = 1, highBack = 0, highElastic = 0, highPunch = 0, lowPunch = 0, lastThird = 0;
    // Samples 1001 points from 0 to 1 and keeps the extremes, so no peak position has to be known.
    for (int i = 0; i <= 1000; ++i) {
        const float t = i / 1000.f;
        lowBack = std::min(lowBack, Evaluate(Ease::InBack, t));
        highBack = std::max(highBack, Evaluate(Ease::OutBack, t));
        highElastic = std::max(highElastic, Evaluate(Ease::OutElastic, t));
        const float p = Evaluate(Ease::Punch, t);
        // The first swing ends at 0.2, where the sine crosses zero. The limit keeps the next
        // positive swing, from 0.4 to 0.6, out of this maximum.
        if (t < 0.25f) highPunch = std::max(highPunch, p);
        lowPunch = std::min(lowPunch, p);
        // Past 0.66 the damping factor is at most 0.34^4, about 0.013, so the value stays near
        // 0.02 even after scaling.
        if (t > 0.66f) lastThird = std::max(lastThird, std::fabs(p));
    }
    // The real minimum is about -0.1, so the bound leaves room for tuning the overshoot.
    EXPECT_LT(lowBack, -0.05f);
    EXPECT_GT(highBack, 1.05f);
    // At t = 0.15 the sine is at its crest and the curve reaches about 1.35.
    EXPECT_GT(highElastic, 1.1f);
    // The tolerance allows for a true peak that lies between two samples.
    EXPECT_NEAR(highPunch, 1, 1e-3);
    // The back swing reaches about -0.37 near t = 0.27.
    EXPECT_LT(lowPunch, -0.2f);
    EXPECT_LT(lastThird, 0.05f);
}

}  // namespace
}  // namespace platform::tween
