#pragma once
// What tests of drawing compare: a drawn pixel against the colour expected there. Drawn pixels are opaque,
// so the expected colour's alpha is ignored; the tolerance is per channel.

#include <gtest/gtest.h>

#include "platform/scene/color.h"

namespace platform::render::testing {

inline ::testing::AssertionResult DrawnAs(scene::Color actual, scene::Color expected, float tolerance) {
    if (scene::Approximately(actual, expected.WithAlpha(1), tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.r << "," << actual.g << "," << actual.b << " expected "
                                         << expected.r << "," << expected.g << "," << expected.b;
}

}  // namespace platform::render::testing
