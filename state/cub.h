#pragma once
// One child profile: name, birth year and month, avatar look, progress per location, earned rewards and
// star counters. Every edit branches on the account state at the moment it runs: signed in it writes
// the cloud document and lets the cubs listener refresh the model (`UpdateFromDbCub`); signed out it
// changes the model and rewrites the device file through the cub store; pending it logs an error naming
// the operation and changes nothing, except that seen marks and earned stars still change in memory.
//
// Cubs are shared objects (the store, the selection and screens hold them); an operation that waits
// keeps its cub alive until it ends, even when the store has dropped the cub meanwhile.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/db_cub.h"
#include "platform/cloud/value.h"
#include "platform/core/event.h"
#include "platform/core/task.h"
#include "state/catalogues/reward_meta.h"
#include "state/date_time.h"
#include "state/progress/location_dictionary.h"
#include "state/reward_list.h"
#include "state/star_counts.h"

namespace Ostrevan {

class Cub : public std::enable_shared_from_this<Cub> {
public:
    /// Empty progress, rewards and counters; every other field empty or zero.
    Cub() = default;
    /// A cub with a name and a look (the avatar test screen's sample cubs).
    Cub(std::string name, std::string head, std::string body, std::int32_t hair, std::int32_t skin,
        std::int32_t outfit);
    /// A cub from its cloud document; throws when the document has no look (`config`). `Rewards` stays
    /// empty until the cub is selected.
    explicit Cub(const DbCub& dbCub);
    Cub(const Cub&) = delete;
    Cub& operator=(const Cub&) = delete;

    // Stored, in this order.
    /// The cloud document's id; none for a cub that has only lived on the device.
    std::optional<std::string> CubId;
    DateTime CreatedAt;
    std::optional<std::string> CreatedBy;
    DateTime UpdatedAt;
    std::optional<std::string> UpdatedBy;
    std::string Name;
    std::string HeadSkinName;
    std::string BodySkinName;
    std::int32_t HairColorIndex = 0;
    std::int32_t SkinColorIndex = 0;
    std::int32_t OutfitColorIndex = 0;
    /// "yyyy-MM" or empty.
    std::string Born;
    LocationDictionary Locations;
    RewardList Rewards;
    /// Always the total of `StarCounts`.
    std::int32_t StarCount = 0;
    Ostrevan::StarCounts StarCounts;
    /// Trees earned, as recorded on the cub.
    std::int32_t TreeCount = 0;

    /// The new star total and the ladder step now due (or none); raised only by `OnStarCollected`.
    platform::core::Event<std::int32_t, const RewardMeta*>& StarCountChanged() { return starCountChanged; }
    /// The cub after a refresh from its cloud document or after a signed-out edit.
    platform::core::Event<Cub&>& OnChanged() { return onChanged; }

    // Birth text.
    /// "{year:0000}-{month:00}" when the year is 2000 or in 2014 to 2022 and the month in 1 to 12; else "".
    static std::string FormatBornString(std::int32_t birthYear, std::int32_t birthMonth);
    /// `Born` is 7 characters: 4, a dash, 2.
    bool HasValidBornValue() const;
    /// The year of a valid `Born`, else 0 (also when it does not parse).
    std::int32_t BirthYear() const;
    std::int32_t BirthMonth() const;
    std::int32_t GetBirthYear() const { return BirthYear(); }
    std::int32_t GetBirthMonth() const { return BirthMonth(); }

    // Cloud forms.
    /// Refreshes the profile, merges counters and progress by maximum, then raises `OnChanged`.
    void UpdateFromDbCub(const DbCub& dbCub);
    /// The whole cloud document, for the upload of device cubs at sign-in.
    platform::cloud::Map ToDictionary() const;

    /// The location's progress record, created on first use.
    LocationData& GetLocationData(Location location) { return Locations.GetLocationData(location); }

    // Edits.
    platform::core::Task<> Update(std::string name);
    platform::core::Task<> Update(std::string name, std::int32_t birthYear, std::int32_t birthMonth);
    platform::core::Task<> Update(std::string name, std::string head, std::string body, std::int32_t hair,
                                  std::int32_t skin, std::int32_t outfit);
    platform::core::Task<> Remove();
    platform::core::Task<> UpdateTreeCount(std::int32_t treeCount, bool saveLocal = true);
    /// Marks the hotspot seen; only the first mark is written.
    platform::core::Task<> MarkHotspotSeen(Location location, Hotspot hotspot);
    /// Up to `starCount` new stars in the hotspot's free slots, in memory only.
    void OnHotspotLevelCompleted(Location location, Hotspot hotspot, std::int32_t starCount);
    /// Awards one ladder step, then aligns the recorded tree count with the tree rewards.
    platform::core::Task<RewardList::Item> CreateReward(RewardMeta meta, bool saveLocal = true);
    platform::core::Task<> Touch();

    // Selection hooks (called by the cub store's selection only).
    void OnDeselected();
    /// Signed in, follows the cub's rewards; then, in every state, catches up missed ladder steps.
    platform::core::Task<> OnSelected();
    /// Awards every ladder step up to the star total that the rewards lack, one after the other.
    platform::core::Task<> ReconcileRewards();

    // Star operations.
    /// One star taken in the current location: counts it and raises `StarCountChanged`.
    void OnStarCollected();
    /// The step `OnStarCollected` would report as due now, or none.
    const RewardMeta* CheckForNewReward() const;
    /// Bonus stars of a revealed star bundle; no event, no save.
    void AddBonusStars(std::int32_t count);
    /// Raises the total to `value` through the current location's counter; never lowers it.
    void SetStarCount(std::int32_t value);
    bool HasLocationStars() const;
    platform::core::Task<> SaveStarCount(bool awaitUpdate = true);

    /// After the device-file reader has filled the whole graph: nothing of the cub itself to rebuild
    /// (its progress, rewards and counters are never absent).
    void OnDeserialized() {}

private:
    void RecomputeStarCount() { StarCount = StarCounts.GetTotal(); }
    /// The look, name, birth, tree count and creation and update stamps of a cloud document.
    void TakeDocumentFields(const DbCub& dbCub);
    /// The remembered `UpdatedAt` must have been replaced by the listener's refresh.
    void CheckUpdated(const DateTime& before) const;
    /// The edits differ only in what they send and what they set. Signed in, `send` updates the cloud
    /// document and the listener's refresh must have replaced `UpdatedAt`; signed out, `set` changes the
    /// fields here, the device file is saved and `OnChanged` raised; pending, only the error is logged.
    platform::core::Task<> Edit(std::function<platform::core::Task<>()> send, std::function<void()> set);
    platform::core::Task<> SendChecked(std::function<platform::core::Task<>()> send);
    /// The signed-in star-count save.
    platform::core::Task<> SendStarCount(bool awaitUpdate);

    platform::core::EventSource<std::int32_t, const RewardMeta*> starCountChanged;
    platform::core::EventSource<Cub&> onChanged;
};

}  // namespace Ostrevan
