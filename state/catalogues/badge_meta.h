#pragma once
// The fixed table of the 13 badges and their display names, in ascending id order.

#include <span>
#include <string_view>

#include "state/reward_ids.h"

namespace Ostrevan {

class BadgeMeta {
public:
    constexpr BadgeMeta(Ostrevan::BadgeId badgeId, std::string_view name) : BadgeId(badgeId), Name(name) {}

    Ostrevan::BadgeId BadgeId;
    /// The display name ("Ostre Van").
    std::string_view Name;

    static std::span<const BadgeMeta> Badges();
    /// The row of that badge, or none.
    static const BadgeMeta* Find(Ostrevan::BadgeId badgeId);
};

}  // namespace Ostrevan
