#pragma once
// RewardSprites: the picture of every reward by id, one holder per scene (a second logs "Multiple
// instances detected" and serves). Its five arrays of sprite names are set with the scene, one name per
// id in id order. The static lookups give the name at the id; an id outside its array (a short list, or
// no holder in the scene) logs the error and gives no sprite, so a reward never breaks the screen that
// draws it.

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/single_instance.h"
#include "state/reward.h"
#include "state/reward_ids.h"

namespace Ostrevan {

class RewardSprites : public platform::scene::Component,
                      public platform::scene::SingleInstance<RewardSprites> {
public:
    // ---- set with the scene ----
    std::vector<std::string> Badges;
    std::vector<std::string> Cards;
    std::vector<std::string> Outfits;
    std::vector<std::string> Stars;
    std::vector<std::string> Trees;

    static std::string GetBadgeSprite(BadgeId badgeId);
    static std::string GetCardSprite(CardId cardId);
    static std::string GetOutfitSprite(OutfitId outfitId);
    static std::string GetStarSprite(StarsId starsId);
    static std::string GetTreeSprite(TreeId treeId);
    /// The picture of a reward: the lookup of its type at its id.
    static std::string GetRewardSprite(const Reward& reward);

protected:
    void Awake() override;
};

}  // namespace Ostrevan
