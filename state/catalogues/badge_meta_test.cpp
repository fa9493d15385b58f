/*
 * Pins the badge table's size, order and names, and checks that lookup agrees with it.
 */
#include "state/catalogues/badge_meta.h"

#include <gtest/gtest.h>

namespace Ostrevan {
namespace {

TEST(BadgeMeta, OneRowPerBadgeInIdOrderFoundById) {
    const auto badges = BadgeMeta::Badges();
    ASSERT_EQ(badges.size(), EnumCount<BadgeId>());
    ASSERT_EQ(badges.size(), 13u);
    for (std::size_t i = 0; i < badges.size(); ++i) {
        EXPECT_EQ(badges[i].BadgeId, static_cast<BadgeId>(i));
        EXPECT_FALSE(badges[i].Name.empty());
        // Comparing addresses shows that Find returns the table's own row, and that no earlier row
        // has the same id.
        EXPECT_EQ(BadgeMeta::Find(badges[i].BadgeId), &badges[i]);
    }
    EXPECT_EQ(BadgeMeta::Find(BadgeId::OstreVan)->Name, "Ostre Van");
    EXPECT_EQ(BadgeMeta::Find(BadgeId::CheekyMonkey)->Name, "Cheeky Monkey");
    EXPECT_EQ(BadgeMeta::Find(static_cast<BadgeId>(13)), nullptr);
}

}  // namespace
}  // namespace Ostrevan
