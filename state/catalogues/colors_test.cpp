/*
 * Checks the palette as a list, as single constants and through lookup by name, so that the array
 * and the constants it is built from stay in step.
 */
#include "state/catalogues/colors.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Ostrevan {
namespace {

TEST(Colors, ThePaletteHas31UniquelyNamedColoursAllOpaqueButZeroAlpha) {
    const auto all = Colors::All();
    ASSERT_EQ(all.size(), 31u);
    // The first and last names pin both ends of the declaration order.
    EXPECT_EQ(all.front().Name, "ZeroAlpha");
    EXPECT_EQ(all.back().Name, "Purple3");
    std::set<std::string_view> names;
    for (const auto& entry : all) {
        // insert() reports false in its second member when the name is already in the set, which
        // exposes a duplicate.
        EXPECT_TRUE(names.insert(entry.Name).second) << entry.Name;
        EXPECT_EQ(Colors::Find(entry.Name), &entry.Value);
        if (entry.Name != "ZeroAlpha") {
            EXPECT_EQ(entry.Value.a, 255) << entry.Name;
        }
    }
}

TEST(Colors, ZeroAlphaIsTransparentWhite) {
    EXPECT_EQ(Colors::ZeroAlpha.a, 0);
    // Only alpha is replaced by 255 here, so equality with White proves the three colour channels
    // match.
    EXPECT_EQ((Color32{Colors::ZeroAlpha.r, Colors::ZeroAlpha.g, Colors::ZeroAlpha.b, 255}), Colors::White);
}

TEST(Colors, NamedLookupIsExactAndFloatChannelsAreBytesOver255) {
    EXPECT_EQ(Colors::Purple, (Color32{144, 27, 228, 255}));
    ASSERT_NE(Colors::Find("Purple"), nullptr);
    EXPECT_EQ(*Colors::Find("Purple"), Colors::Purple);
    EXPECT_EQ(Colors::Find("purple"), nullptr);
    EXPECT_EQ(Colors::Find("Purple4"), nullptr);
    const Color purple = Colors::Purple.ToColor();
    // The byte 144 becomes 144 / 255, about 0.565.
    EXPECT_FLOAT_EQ(purple.r, 144 / 255.f);
    EXPECT_FLOAT_EQ(purple.g, 27 / 255.f);
    EXPECT_FLOAT_EQ(purple.b, 228 / 255.f);
    EXPECT_FLOAT_EQ(purple.a, 1.f);
    EXPECT_FLOAT_EQ(Colors::ZeroAlpha.ToColor().a, 0.f);
}

}  // namespace
}  // namespace Ostrevan
