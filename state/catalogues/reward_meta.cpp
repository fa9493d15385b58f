/*
 * Keeps the star ladder as one sorted constant table and answers questions about it by scanning.
 * The next step and the preview of coming steps start from the same helper, which finds the first
 * position strictly above a star total, so the two agree on where a cub stands. Results point into
 * the table, and the position lookup relies on that by comparing addresses. The size of a star
 * bundle is computed from its id without the table.
 */
#include "state/catalogues/reward_meta.h"

#include <fmt/format.h>

#include <array>

#include "state/log.h"

namespace Ostrevan {
namespace {

using enum RewardType;

// Must stay sorted by count: the search stops at the first larger count, so a smaller one placed
// after it would be missed.
constexpr std::array<RewardMeta, 67> ladder{{
    {0, Badge, BadgeId::OstreVan},
    {50, Outfit},
    {100, Tree},
    {150, Card},
    {200, Outfit},
    {250, Badge, BadgeId::Adventurer},
    {300, Tree},
    {350, Stars},
    {400, Outfit},
    {450, Card},
    {500, Badge, BadgeId::SuperStar},
    {600, Stars},
    {700, Card},
    {800, Outfit},
    {900, Card},
    {1000, Tree},
    {1100, Badge, BadgeId::Crown},
    {1200, Outfit},
    {1300, Stars},
    {1400, Card},
    {1500, Card},
    {1600, Outfit},
    {1700, Badge, BadgeId::SuperCool},
    {1800, Tree},
    {1900, Stars},
    {2000, Outfit},
    {2100, Badge, BadgeId::RainbowHair},
    {2200, Card},
    {2300, Outfit},
    {2400, Stars},
    {2500, Card},
    {2600, Badge, BadgeId::TopHat},
    {2700, Outfit},
    {2800, Card},
    {2900, Tree},
    {3000, Stars},
    {3100, Outfit},
    {3200, Card},
    {3300, Badge, BadgeId::Explorer},
    {3400, Card},
    {3500, Outfit},
    {3600, Stars},
    {3700, Card},
    {3800, Outfit},
    {3900, Badge, BadgeId::UpsideDown},
    {4000, Card},
    {4100, Outfit},
    {4200, Card},
    {4300, Badge, BadgeId::SuperSilly},
    {4400, Card},
    {4500, Outfit},
    {4600, Stars},
    {4700, Card},
    {4800, Outfit},
    {4900, Stars},
    {5000, Card},
    {5100, Badge, BadgeId::Hero},
    {5200, Outfit},
    {5300, Card},
    {5400, Outfit},
    {5500, Card},
    {5600, Badge, BadgeId::CheekyMonkey},
    {5700, Stars},
    {5800, Card},
    {5900, Outfit},
    {6000, Card},
    {6100, Outfit},
}};

// A total equal to a count moves past that step: 450 and 499 both give index 10, the step at 500.
// With nothing above, the result is the ladder's size, which callers must test before indexing.
std::size_t FirstAbove(std::int32_t starCount) {
    std::size_t i = 0;
    while (i < ladder.size() && ladder[i].Count <= starCount) ++i;
    return i;
}

}  // namespace

std::span<const RewardMeta> RewardMeta::Rewards() {
    return ladder;
}

const RewardMeta* RewardMeta::FindNextReward(std::int32_t starCount) {
    const std::size_t i = FirstAbove(starCount);
    return i < ladder.size() ? &ladder[i] : nullptr;
}

std::vector<const RewardMeta*> RewardMeta::FindSubset(std::int32_t starCount, std::int32_t length) {
    std::vector<const RewardMeta*> subset;
    // The signed `std::ssize` lets a zero or negative length end the loop at once; against an
    // unsigned size, -3 would become a huge limit.
    for (std::size_t i = FirstAbove(starCount); i < ladder.size() && std::ssize(subset) < length; ++i)
        subset.push_back(&ladder[i]);
    return subset;
}

std::int32_t RewardMeta::IndexOf(const RewardMeta& meta) {
    for (std::size_t i = 0; i < ladder.size(); ++i)
        if (&ladder[i] == &meta) return static_cast<std::int32_t>(i);
    Log::Error(fmt::format("RewardMeta.IndexOf() meta not found {}", meta.Count));
    return 0;
}

std::int32_t RewardMeta::GetStarsCount(StarsId starsId) {
    // Value 1 gives 10 + 5 = 15. The check comes first because the formula would also give a
    // plausible number, 25, for the undefined value 3.
    if (IsDefined(starsId)) return 10 + 5 * static_cast<std::int32_t>(starsId);
    Log::Error(fmt::format("Invalid StarsId {}", static_cast<std::int32_t>(starsId)));
    return 0;
}

const RewardMeta* RewardMeta::Find(std::int32_t count) {
    for (const auto& step : ladder)
        if (step.Count == count) return &step;
    return nullptr;
}

}  // namespace Ostrevan
