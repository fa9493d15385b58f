#include "backend/reward_data.h"

#include <fmt/format.h>

#include "platform/core/error.h"
#include "platform/core/run_context.h"

namespace Ostrevan {
// A named type of its own: the run context finds its slots by type, and types of unnamed namespaces of
// different files can share one name.
struct RewardData::Registration {
    std::unique_ptr<RewardDataService> service;
};

RewardData::Registration& RewardData::Slot() {
    return platform::core::RunContext::Current().Get<Registration>();
}

void RewardData::Register(std::unique_ptr<RewardDataService> service) {
    Slot().service = std::move(service);
}

RewardDataService* RewardData::Registered() {
    return Slot().service.get();
}

RewardDataService& RewardData::Service(const char* operation) {
    if (RewardDataService* service = Registered()) return *service;
    throw platform::core::ApplicationError(
        fmt::format("RewardData.{}() has no cloud access registered", operation));
}

platform::core::Task<> RewardData::Listen(std::string cubId, RewardListeners handlers) {
    return Service("Listen").Listen(std::move(cubId), std::move(handlers));
}

void RewardData::StopListener() {
    if (RewardDataService* service = Registered()) service->StopListener();
}

platform::core::Task<std::string> RewardData::Create(std::string cubId, std::int32_t count, BadgeId badgeId) {
    std::optional<std::string> rewardId;
    if (badgeId == BadgeId::Welcome) rewardId = "Welcome";
    return Create(std::move(cubId), count, RewardType::Badge, ToString(badgeId), std::move(rewardId));
}

platform::core::Task<std::string> RewardData::Create(std::string cubId, std::int32_t count, TreeId treeId) {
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
    return Service("Create").Create(std::move(cubId), count, type, std::move(typeId), std::move(rewardId));
}

platform::core::Task<> RewardData::Delete(std::string cubId, std::string rewardId) {
    return Service("Delete").Delete(std::move(cubId), std::move(rewardId));
}

}  // namespace Ostrevan
