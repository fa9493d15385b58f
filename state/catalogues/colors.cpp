/*
 * Builds the named list that palette lookups run on. A macro turns each constant's identifier into
 * its entry's name, so a name cannot differ from the constant it stands for. The full view and the
 * lookup by name both read this one array, which means a new constant is found by name only after
 * it is also listed here, at the place matching its declaration.
 */
#include "state/catalogues/colors.h"

#include <array>

namespace Ostrevan {
namespace {

// clang-format off
#define OSTREVAN_NAMED_COLOR_(name) NamedColor{#name, Colors::name}
// clang-format on

constexpr std::array palette{
    OSTREVAN_NAMED_COLOR_(ZeroAlpha), OSTREVAN_NAMED_COLOR_(Black),
    OSTREVAN_NAMED_COLOR_(White),     OSTREVAN_NAMED_COLOR_(DarkGrey),
    OSTREVAN_NAMED_COLOR_(Grey),      OSTREVAN_NAMED_COLOR_(Paper),
    OSTREVAN_NAMED_COLOR_(FishBlue),  OSTREVAN_NAMED_COLOR_(NewYorkCityBlue),
    OSTREVAN_NAMED_COLOR_(Teal),      OSTREVAN_NAMED_COLOR_(Purple),
    OSTREVAN_NAMED_COLOR_(Aqua),      OSTREVAN_NAMED_COLOR_(Blue),
    OSTREVAN_NAMED_COLOR_(Green),     OSTREVAN_NAMED_COLOR_(Yellow),
    OSTREVAN_NAMED_COLOR_(Gold),      OSTREVAN_NAMED_COLOR_(Orange),
    OSTREVAN_NAMED_COLOR_(Red),       OSTREVAN_NAMED_COLOR_(Peach),
    OSTREVAN_NAMED_COLOR_(Pink),      OSTREVAN_NAMED_COLOR_(Teal2),
    OSTREVAN_NAMED_COLOR_(Purple2),   OSTREVAN_NAMED_COLOR_(Aqua2),
    OSTREVAN_NAMED_COLOR_(Blue2),     OSTREVAN_NAMED_COLOR_(Green2),
    OSTREVAN_NAMED_COLOR_(Yellow2),   OSTREVAN_NAMED_COLOR_(Gold2),
    OSTREVAN_NAMED_COLOR_(Orange2),   OSTREVAN_NAMED_COLOR_(Red2),
    OSTREVAN_NAMED_COLOR_(Peach2),    OSTREVAN_NAMED_COLOR_(Pink2),
    OSTREVAN_NAMED_COLOR_(Purple3),
};

#undef OSTREVAN_NAMED_COLOR_

}  // namespace

std::span<const NamedColor> Colors::All() {
    return palette;
}

const Color32* Colors::Find(std::string_view name) {
    // The comparison is case-sensitive: "purple" matches none of the 31 entries and gives null. A
    // match points into the static array, so it stays valid.
    for (const auto& entry : palette)
        if (entry.Name == name) return &entry.Value;
    return nullptr;
}

}  // namespace Ostrevan
