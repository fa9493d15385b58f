/*
 * Forwards reward operations to the service registered for the run. The typed Create overloads
 * turn their enum into a RewardType and a text id, then meet in the general Create, which hands
 * the creation to the service.
 */
#include "backend/reward_data.h"

namespace Ostrevan {

platform::core::Task<> RewardData::Listen(std::string cubId, RewardListeners handlers) {
    return Require("Listen").Listen(std::move(cubId), std::move(handlers));
}

void RewardData::StopListener() {
    // Registered() may give null, unlike the Require() path of the other operations, so stopping
    // must test it.
    if (RewardDataService* service = Registered()) service->StopListener();
}

platform::core::Task<std::string> RewardData::Create(std::string cubId, std::int32_t count, BadgeId badgeId) {
    // Left empty, the id makes the service name the document by its count: a badge with count 50
    // becomes "50", while the welcome badge stays "Welcome" whatever its count.
    std::optional<std::string> rewardId;
    if (badgeId == BadgeId::Welcome) rewardId = "Welcome";
    return Create(std::move(cubId), count, RewardType::Badge, ToString(badgeId), std::move(rewardId));
}

platform::core::Task<std::string> RewardData::Create(std::string cubId, std::int32_t count, TreeId treeId) {
    // Without an explicit id, the reward type plays no part in the document name: a tree and a
    // card of count 50 in one cub share "50", and the later replaces the earlier.
    return Create(std::move(cubId), count, RewardType::Tree, ToString(treeId), std::nullopt);
}

platform::core::Task<std::string> RewardData::Create(std::string cubId, std::int32_t count,
                                                     OutfitId outfitId) {
    return Create(std::move(cubId), count, RewardType::Outfit, ToString(outfitId), std::nullopt);
}

platform::core::Task<std::string> RewardData::Create(std::string cubId, std::int32_t count, CardId cardId) {
    return Create(std::move(cubId), count, RewardType::Card, ToString(cardId), std::nullopt);
}

platform::core::Task<std::string> RewardData::Create(std::string cubId, std::int32_t count, StarsId starsId) {
    return Create(std::move(cubId), count, RewardType::Stars, ToString(starsId), std::nullopt);
}

platform::core::Task<std::string> RewardData::Create(std::string cubId, std::int32_t count, RewardType type,
                                                     std::string typeId,
                                                     std::optional<std::string> rewardId) {
    return Require("Create").Create(std::move(cubId), count, type, std::move(typeId), std::move(rewardId));
}

platform::core::Task<> RewardData::Delete(std::string cubId, std::string rewardId) {
    return Require("Delete").Delete(std::move(cubId), std::move(rewardId));
}

}  // namespace Ostrevan
