/*
 * Turns a reward's id into a sprite name by using the id as an index into one of the lists on the
 * scene's holder. The typed lookups all go through one helper that receives the list as a member
 * pointer, and the lookup by reward picks among them by type.
 */
#include "avatar/reward_sprites.h"

#include <fmt/format.h>

#include "state/log.h"

namespace Ostrevan {

namespace {

template <class Id>
std::string SpriteAt(std::vector<std::string> RewardSprites::*list, Id id, std::string_view kind) {
    const RewardSprites* sprites = RewardSprites::Instance();
    // The unsigned cast turns a negative id into a huge index, so the single size check below
    // covers both ends.
    const auto index = static_cast<std::size_t>(id);
    if (sprites && index < (sprites->*list).size()) return (sprites->*list)[index];
    Log::Error(fmt::format("RewardSprites.Get{}Sprite() no sprite for {}", kind, id));
    return {};
}

}  // namespace

void RewardSprites::Awake() {
    RegisterInstance(*this);
}

std::string RewardSprites::GetBadgeSprite(BadgeId badgeId) {
    return SpriteAt(&RewardSprites::Badges, badgeId, "Badge");
}

std::string RewardSprites::GetCardSprite(CardId cardId) {
    return SpriteAt(&RewardSprites::Cards, cardId, "Card");
}

std::string RewardSprites::GetOutfitSprite(OutfitId outfitId) {
    return SpriteAt(&RewardSprites::Outfits, outfitId, "Outfit");
}

std::string RewardSprites::GetStarSprite(StarsId starsId) {
    return SpriteAt(&RewardSprites::Stars, starsId, "Star");
}

std::string RewardSprites::GetTreeSprite(TreeId treeId) {
    return SpriteAt(&RewardSprites::Trees, treeId, "Tree");
}

std::string RewardSprites::GetRewardSprite(const Reward& reward) {
    switch (reward.Type) {
        case RewardType::Badge:
            return GetBadgeSprite(reward.BadgeId);
        case RewardType::Card:
            return GetCardSprite(reward.CardId);
        case RewardType::Outfit:
            return GetOutfitSprite(reward.OutfitId);
        case RewardType::Stars:
            return GetStarSprite(reward.StarsId);
        case RewardType::Tree:
            return GetTreeSprite(reward.TreeId);
    }
    // A type outside the cases gives an empty name without a log entry, unlike an id outside its
    // list.
    return {};
}

}  // namespace Ostrevan
