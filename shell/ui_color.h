#pragma once
// The drawing colour of a palette colour (each channel divided by 255).

#include "platform/scene/color.h"
#include "state/color.h"

namespace Ostrevan {

constexpr platform::scene::Color Drawn(Color32 color) {
    return {color.r / 255.f, color.g / 255.f, color.b / 255.f, color.a / 255.f};
}

}  // namespace Ostrevan
