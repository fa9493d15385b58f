#pragma once
// A cub's earned rewards, in list order: while signed in, the selected cub's list follows its reward
// documents (kept in ascending `Count`, an equal count after those held); while signed out, rewards are
// made here and appended. It answers the ladder's and the collections' questions and makes the reward of
// a ladder step, choosing the card or outfit.
//
// The elements are shared records, so a reward handed out stays valid while the list changes. The
// listener's handlers and the list's coroutines belong to the list: once it is destroyed they do nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/db_reward.h"
#include "platform/core/lifetime.h"
#include "platform/core/task.h"
#include "state/catalogues/reward_meta.h"
#include "state/reward.h"

namespace Ostrevan {

class RewardList final : public platform::core::HasLifetime {
public:
    using Item = std::shared_ptr<Reward>;

    RewardList() = default;
    RewardList(const RewardList&) = delete;
    RewardList& operator=(const RewardList&) = delete;

    // The list itself.
    std::size_t Count() const { return items.size(); }
    bool Empty() const { return items.empty(); }
    const Item& operator[](std::size_t index) const { return items.at(index); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }
    /// Appends; a null reward is refused (an error), here and in `Insert`.
    void Add(Item reward);
    void Insert(std::size_t index, Item reward);
    void RemoveAt(std::size_t index);
    void Clear();

    // The standard sequence protocol, through which the device-file codec reads and writes the list.
    using value_type = Item;
    std::size_t size() const { return items.size(); }
    void clear() { items.clear(); }
    void push_back(Item item) { Add(std::move(item)); }

    // Queries; none waits.
    /// Completes when the signed-in listener has delivered its first snapshot; ends as cancelled when the
    /// listener is stopped first (or the list is stopped while it is pending).
    platform::core::Task<> IsLoadedTask() const { return isLoadedTask.GetTask(); }
    /// The largest `Count`; 0 for an empty list.
    std::int32_t StarCountMax() const;
    /// The number of `Tree` rewards.
    std::int32_t TreeCount() const;
    bool HasBadge(BadgeId badgeId) const;
    bool HasCard(CardId cardId) const;
    bool HasOutfit(OutfitId outfitId) const;
    /// A badge step: a reward with its count and badge; any other step: a reward with its count and type.
    bool HasReward(const RewardMeta& meta) const;
    /// The first reward with that document id (exact), or none; throws the argument error "id" for an
    /// empty id; logs "FindReward() called when AuthStatus.Pending" while pending and goes on.
    Item FindReward(std::string_view id) const;
    /// The first reward with that count, or none.
    Item FindReward(std::int32_t count) const;

    // Operations with effects.
    /// Signed in: empties the list, follows the cub's reward documents and completes at the first
    /// snapshot (then `IsLoadedTask` completes); a failed listener fails it; a listener stopped before
    /// its first snapshot ends it, and `IsLoadedTask`, as cancelled. Otherwise logs
    /// "Listen() cannot start Cub.Reward listener when Auth.Status is {status}" and does nothing.
    platform::core::Task<> Listen(std::string cubId);
    /// Stops following the cloud, empties the list, ends a pending `IsLoadedTask` as cancelled and makes
    /// a new pending one.
    void Stop();
    /// The reward of a ladder step: signed in, a new reward document (the listener has put it into the
    /// list by the time the write completes: "FFS CreateReward()" otherwise); signed out, the reward of
    /// the same count is replaced by a new one at the end, and the device file is rewritten when
    /// `saveLocal`; pending, logs "CreateReward() called when AuthStatus.Pending" and gives none.
    platform::core::Task<Item> CreateReward(std::string cubId, RewardMeta meta, bool saveLocal);
    /// Writes the step's reward document; the result is its id, or none for a step of no known type.
    platform::core::Task<std::optional<std::string>> CreateRewardAuthed(std::string cubId, RewardMeta meta);
    /// The signed-in award: the document written, then the listener's reward found and put in `made`.
    platform::core::Task<> CreateRewardSigned(std::string cubId, RewardMeta meta, std::shared_ptr<Item> made);
    /// The step's reward, made now, not yet in the list; none (after logging "Invalid RewardType: {type}")
    /// for a step of no known type.
    Item CreateRewardUnAuthed(const RewardMeta& meta) const;
    /// A card not yet held (any card once all are held), uniformly.
    CardId GetRandomUnawardedCardId() const;
    /// An earnable outfit not yet held (any earnable outfit once all are held), uniformly.
    OutfitId GetRandomUnawardedOutfitId() const;
    StarsId GetRandomStarsId() const;

    /// Listener handlers: add in `Count` order, refresh then re-sort, remove. A document that is no
    /// reward is logged and skipped.
    void OnListenerAdd(const DbReward& dbData);
    void OnListenerUpdate(const DbReward& dbData);
    void OnListenerRemove(const DbReward& dbData);

    platform::core::LifetimeRef GetLifetime() const override { return lifetime.Ref(); }

private:
    std::vector<Item> items;
    platform::core::TaskCompletionSource<> isLoadedTask;
    platform::core::Lifetime lifetime;
};

}  // namespace Ostrevan
