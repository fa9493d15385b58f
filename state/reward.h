#pragma once
// One earned reward: its kind, the typed id of that kind (the other typed ids stay at their zero value),
// the ladder step's star count and when it was made. A reward made on the device has no `RewardId`; one
// read from its cloud document carries the document id.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backend/db_reward.h"
#include "platform/cloud/value.h"
#include "state/date_time.h"
#include "state/enums.h"
#include "state/reward_ids.h"

namespace Ostrevan {

class Reward {
public:
    /// An empty record, for the device-file reader.
    Reward() = default;
    /// A new reward of the matching type, made now (UTC), without a `RewardId`.
    Reward(std::int32_t count, Ostrevan::BadgeId badgeId);
    Reward(std::int32_t count, Ostrevan::CardId cardId);
    Reward(std::int32_t count, Ostrevan::OutfitId outfitId);
    Reward(std::int32_t count, Ostrevan::StarsId starsId);
    Reward(std::int32_t count, Ostrevan::TreeId treeId);
    /// A reward from its cloud document; throws the parse error for a `type` or `typeId` that is no
    /// member name.
    explicit Reward(const DbReward& dbData);

    // Stored, in this order.
    std::optional<std::string> RewardId;
    DateTime CreatedAt;
    /// The ladder step's star count (see the welcome badge's exceptions at the cub).
    std::int32_t Count = 0;
    RewardType Type = RewardType::Badge;
    Ostrevan::BadgeId BadgeId = Ostrevan::BadgeId::Welcome;
    Ostrevan::TreeId TreeId = Ostrevan::TreeId::Tree1;
    Ostrevan::OutfitId OutfitId = Ostrevan::OutfitId::HoodieBlue;
    Ostrevan::CardId CardId = Ostrevan::CardId::Antonio;
    Ostrevan::StarsId StarsId = Ostrevan::StarsId::Stars10;

    /// The cloud form: "createdAt", "count", "type", "typeId".
    platform::cloud::Map ToDictionary() const;
    /// The member name of the typed id that matches `Type`; throws "Invalid RewardType {value}" for a
    /// `Type` that is no member.
    std::string GetTypeIdAsString() const;
    /// Parses `typeId` as a member of the enumeration of `type` into that typed id; throws
    /// "Invalid RewardType {value}" for a `type` that is no member, the parse error for a name that is none.
    void SetTypeIdFromString(RewardType type, std::string_view typeId);
    /// As the document constructor, keeping `RewardId`.
    void UpdateFromDbReward(const DbReward& dbData);
    /// After the device-file reader has filled the record: nothing to rebuild.
    void OnDeserialized() {}

    friend bool operator==(const Reward&, const Reward&) = default;
};

}  // namespace Ostrevan
