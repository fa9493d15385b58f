/*
 * Makes rewards on the device or from cloud documents and writes them in cloud form. Type decides
 * which of the five typed ids counts, and the two switches translate that id to and from its
 * member name. Reading goes through a temporary record that replaces the real one once everything
 * has parsed.
 */
#include "state/reward.h"

#include <fmt/format.h>

#include "platform/core/error.h"

namespace Ostrevan {
namespace {

// Shows the number because a value outside the enumeration has no member name.
[[noreturn]] void ThrowInvalidType(RewardType type) {
    throw platform::core::ApplicationError(
        fmt::format("Invalid RewardType {}", static_cast<std::int32_t>(type)));
}

}  // namespace

Reward::Reward(std::int32_t count, Ostrevan::BadgeId badgeId)
    : CreatedAt(DateTime::UtcNow()), Count(count), Type(RewardType::Badge), BadgeId(badgeId) {}

Reward::Reward(std::int32_t count, Ostrevan::CardId cardId)
    : CreatedAt(DateTime::UtcNow()), Count(count), Type(RewardType::Card), CardId(cardId) {}

Reward::Reward(std::int32_t count, Ostrevan::OutfitId outfitId)
    : CreatedAt(DateTime::UtcNow()), Count(count), Type(RewardType::Outfit), OutfitId(outfitId) {}

Reward::Reward(std::int32_t count, Ostrevan::StarsId starsId)
    : CreatedAt(DateTime::UtcNow()), Count(count), Type(RewardType::Stars), StarsId(starsId) {}

Reward::Reward(std::int32_t count, Ostrevan::TreeId treeId)
    : CreatedAt(DateTime::UtcNow()), Count(count), Type(RewardType::Tree), TreeId(treeId) {}

Reward::Reward(const DbReward& dbData) {
    UpdateFromDbReward(dbData);
    // Set separately because the update keeps the record's own id, which is still empty here.
    RewardId = dbData.rewardId;
}

void Reward::UpdateFromDbReward(const DbReward& dbData) {
    // Parse everything before changing anything, so a bad document leaves the record as it was.
    Reward parsed;
    parsed.Type = Parse<RewardType>(dbData.type);
    // Starting from a default record resets the ids of other kinds: a card reward updated to a
    // badge gets its CardId back to the default.
    parsed.SetTypeIdFromString(parsed.Type, dbData.typeId);
    // Carried over by hand, or the assignment below would erase the id.
    parsed.RewardId = RewardId;
    parsed.CreatedAt = DateTime::FromTimestamp(dbData.createdAt);
    parsed.Count = dbData.count;
    *this = parsed;
}

// The document id is not among the fields, so a reader has to get it from elsewhere.
platform::cloud::Map Reward::ToDictionary() const {
    platform::cloud::Map map;
    map.Set("createdAt", CreatedAt.ToTimestamp());
    map.Set("count", Count);
    map.Set("type", ToString(Type));
    map.Set("typeId", GetTypeIdAsString());
    return map;
}

std::string Reward::GetTypeIdAsString() const {
    switch (Type) {
        case RewardType::Badge:
            return ToString(BadgeId);
        case RewardType::Card:
            return ToString(CardId);
        case RewardType::Outfit:
            return ToString(OutfitId);
        case RewardType::Stars:
            return ToString(StarsId);
        case RewardType::Tree:
            return ToString(TreeId);
    }
    // Reached when Type holds a number that matches no case, such as one cast from a bad stored
    // value.
    ThrowInvalidType(Type);
}

// Sets the id alone and leaves Type as it is, so the caller has to set Type to match. When the
// name does not parse, the old id stays.
void Reward::SetTypeIdFromString(RewardType type, std::string_view typeId) {
    switch (type) {
        case RewardType::Badge:
            BadgeId = Parse<Ostrevan::BadgeId>(typeId);
            return;
        case RewardType::Card:
            CardId = Parse<Ostrevan::CardId>(typeId);
            return;
        case RewardType::Outfit:
            OutfitId = Parse<Ostrevan::OutfitId>(typeId);
            return;
        case RewardType::Stars:
            StarsId = Parse<Ostrevan::StarsId>(typeId);
            return;
        case RewardType::Tree:
            TreeId = Parse<Ostrevan::TreeId>(typeId);
            return;
    }
    ThrowInvalidType(type);
}

}  // namespace Ostrevan
