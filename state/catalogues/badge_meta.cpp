/*
 * Keeps the badge rows as compile-time data and gives out either a view of them or a pointer to
 * one row. Both refer to the same static array, so they stay valid and are not the caller's to
 * free.
 */
#include "state/catalogues/badge_meta.h"

#include <array>

namespace Ostrevan {
namespace {

constexpr std::array<BadgeMeta, 13> badges{{
    {BadgeId::Welcome, "Welcome"},
    {BadgeId::OstreVan, "Ostre Van"},
    {BadgeId::Adventurer, "Adventurer"},
    {BadgeId::SuperStar, "Super Star"},
    {BadgeId::Crown, "Crown"},
    {BadgeId::SuperCool, "Super Cool"},
    {BadgeId::RainbowHair, "Rainbow Hair"},
    {BadgeId::TopHat, "Top Hat"},
    {BadgeId::Explorer, "Explorer"},
    {BadgeId::UpsideDown, "Upside Down"},
    {BadgeId::SuperSilly, "Super Silly"},
    {BadgeId::Hero, "Hero"},
    {BadgeId::CheekyMonkey, "Cheeky Monkey"},
}};

}  // namespace

std::span<const BadgeMeta> BadgeMeta::Badges() {
    return badges;
}

const BadgeMeta* BadgeMeta::Find(Ostrevan::BadgeId badgeId) {
    // Ids are compared, not used as an index, so 13 gives null.
    for (const auto& row : badges)
        if (row.BadgeId == badgeId) return &row;
    return nullptr;
}

}  // namespace Ostrevan
