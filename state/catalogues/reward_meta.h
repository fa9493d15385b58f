#pragma once
// The star ladder: 67 fixed steps from 0 to 6100 stars, each naming the kind of reward it gives (and, for a
// badge step, the badge). Steps are compared by identity: a lookup hands out pointers into the one table,
// and a step made elsewhere with equal fields is a different step.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "state/enums.h"
#include "state/reward_ids.h"

namespace Ostrevan {

class RewardMeta {
public:
    constexpr RewardMeta(std::int32_t count, RewardType type, std::optional<Ostrevan::BadgeId> badgeId = {})
        : Count(count), Type(type), BadgeId(badgeId) {}

    /// Star total at which the step is reached; unique within the ladder.
    std::int32_t Count;
    /// Kind of reward the step gives.
    RewardType Type;
    /// The badge of a `Badge` step; absent on every other step.
    std::optional<Ostrevan::BadgeId> BadgeId;

    /// The 67 steps in strictly ascending `Count`.
    static std::span<const RewardMeta> Rewards();

    /// The first step whose `Count` is strictly above `starCount`; none from 6100 on.
    static const RewardMeta* FindNextReward(std::int32_t starCount);
    /// Up to `length` steps from the first one above `starCount`, in ladder order.
    static std::vector<const RewardMeta*> FindSubset(std::int32_t starCount, std::int32_t length);
    /// The position of that very step in `Rewards`; a step from elsewhere gives 0 after logging the error
    /// "RewardMeta.IndexOf() meta not found {Count}".
    static std::int32_t IndexOf(const RewardMeta& meta);
    /// Bonus stars of a bundle: 10 + 5 x the id's value; 0 after logging "Invalid StarsId {value}" for a
    /// value that is no member.
    static std::int32_t GetStarsCount(StarsId starsId);
    /// The first step whose `Count` equals `count`, or none.
    static const RewardMeta* Find(std::int32_t count);
};

}  // namespace Ostrevan
