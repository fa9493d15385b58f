#pragma once
// The fonts drawn texts use (Debian's fonts-dejavu-core).

#include <string_view>

namespace platform::render {

struct Fonts {
    static constexpr std::string_view Regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr std::string_view Bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

}  // namespace platform::render
