#pragma once
// The game's fixed palette of 31 named colours. Screens, transitions, cards and catalogues read a colour
// by name (`Colors::Purple`) instead of writing values of their own.

#include <span>
#include <string_view>

#include "state/color.h"

namespace Ostrevan {

/// One palette entry with its name.
struct NamedColor {
    std::string_view Name;
    Color32 Value;
};

struct Colors {
    /// White made fully transparent: fading to it keeps the hue.
    static constexpr Color32 ZeroAlpha{255, 255, 255, 0};
    static constexpr Color32 Black{0, 0, 0, 255};
    static constexpr Color32 White{255, 255, 255, 255};
    static constexpr Color32 DarkGrey{168, 168, 168, 255};
    static constexpr Color32 Grey{221, 221, 221, 255};
    static constexpr Color32 Paper{238, 238, 238, 255};
    static constexpr Color32 FishBlue{110, 203, 246, 255};
    static constexpr Color32 NewYorkCityBlue{115, 119, 255, 255};
    static constexpr Color32 Teal{5, 244, 196, 255};
    static constexpr Color32 Purple{144, 27, 228, 255};
    static constexpr Color32 Aqua{36, 225, 252, 255};
    static constexpr Color32 Blue{24, 114, 253, 255};
    static constexpr Color32 Green{1, 227, 92, 255};
    static constexpr Color32 Yellow{254, 213, 33, 255};
    static constexpr Color32 Gold{253, 190, 20, 255};
    static constexpr Color32 Orange{254, 113, 29, 255};
    static constexpr Color32 Red{246, 85, 7, 255};
    static constexpr Color32 Peach{255, 145, 168, 255};
    static constexpr Color32 Pink{255, 160, 246, 255};
    // The "2" shades are darker variants of their namesakes, Purple3 a darker Purple2.
    static constexpr Color32 Teal2{0, 194, 153, 255};
    static constexpr Color32 Purple2{106, 0, 182, 255};
    static constexpr Color32 Aqua2{44, 162, 209, 255};
    static constexpr Color32 Blue2{0, 73, 187, 255};
    static constexpr Color32 Green2{0, 186, 74, 255};
    static constexpr Color32 Yellow2{241, 174, 0, 255};
    static constexpr Color32 Gold2{250, 150, 0, 255};
    static constexpr Color32 Orange2{236, 71, 0, 255};
    static constexpr Color32 Red2{191, 55, 0, 255};
    static constexpr Color32 Peach2{235, 84, 116, 255};
    static constexpr Color32 Pink2{203, 96, 193, 255};
    static constexpr Color32 Purple3{76, 0, 135, 255};

    /// Every entry in declaration order (for scene data that names a colour, and for checks).
    static std::span<const NamedColor> All();
    /// The entry of that exact name, or none.
    static const Color32* Find(std::string_view name);
};

}  // namespace Ostrevan
