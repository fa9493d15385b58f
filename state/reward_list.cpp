/*
 * Keeps one ordered list of shared rewards and fills it by one of two routes. Signed in, Listen
 * empties the list and the cloud handlers for add, update and remove maintain it; CreateReward
 * then writes a document and looks the resulting reward up by id, so Listen has to be running
 * first. Signed out, CreateReward builds the reward itself and appends it. Both routes share the
 * random pickers, which read the current list to avoid repeats. Stop ends a listening period and
 * prepares a fresh load signal for the next Listen.
 */
#include "state/reward_list.h"

#include <fmt/format.h>

#include <algorithm>

#include "backend/auth.h"
#include "backend/reward_data.h"
#include "platform/core/error.h"
#include "platform/core/run_context.h"
#include "platform/core/task_helpers.h"
#include "state/account_branch.h"
#include "state/argument_error.h"
#include "state/catalogues/outfit_meta.h"
#include "state/cub_store.h"
#include "state/log.h"

namespace Ostrevan {
namespace {

// Add and Insert both pass through this check, which is why the queries below can dereference
// every element without testing it for null.
void RequireItem(const std::shared_ptr<Reward>& item) {
    if (!item)
        throw platform::core::Exception("A reward list cannot hold a null reward", nullptr,
                                        "ArgumentNullException");
}

// Callers index a container with the result, so the upper bound given to Range has to be
// exclusive: 5 candidates need an index from 0 to 4. The count must be above 0.
int RandomIndex(std::size_t count) {
    return platform::core::RunContext::Current().Rand().Range(0, static_cast<int>(count));
}

// Call this from inside a catch block; elsewhere std::current_exception() is null and there is
// nothing to report.
void ReportFailure() {
    platform::core::RunContext::Current().Exceptions().Report(std::current_exception());
}

}  // namespace

void RewardList::Add(Item reward) {
    RequireItem(reward);
    items.push_back(std::move(reward));
}

void RewardList::Insert(std::size_t index, Item reward) {
    RequireItem(reward);
    // An index past the end is clamped to the size, so inserting at 9 into a list of 3 appends.
    // Iterator arithmetic beyond end() would be undefined.
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(index, items.size())),
                 std::move(reward));
}

// Unlike Insert, this does not clamp: the index must be below the size. Callers here pass the
// position of an element they have just found.
void RewardList::RemoveAt(std::size_t index) {
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
}

void RewardList::Clear() {
    items.clear();
}

std::int32_t RewardList::StarCountMax() const {
    std::int32_t max = 0;
    bool any = false;
    // The flag lets the first element set the maximum whatever its sign, so counts of -5 and -2
    // give -2 and not the initial 0.
    for (const Item& reward : items)
        if (!any || reward->Count > max) {
            max = reward->Count;
            any = true;
        }
    return max;
}

std::int32_t RewardList::TreeCount() const {
    return static_cast<std::int32_t>(
        std::count_if(items.begin(), items.end(), [](const Item& r) { return r->Type == RewardType::Tree; }));
}

bool RewardList::HasBadge(BadgeId badgeId) const {
    return std::any_of(items.begin(), items.end(),
                       [&](const Item& r) { return r->Type == RewardType::Badge && r->BadgeId == badgeId; });
}

bool RewardList::HasCard(CardId cardId) const {
    return std::any_of(items.begin(), items.end(),
                       [&](const Item& r) { return r->Type == RewardType::Card && r->CardId == cardId; });
}

bool RewardList::HasOutfit(OutfitId outfitId) const {
    return std::any_of(items.begin(), items.end(), [&](const Item& r) {
        return r->Type == RewardType::Outfit && r->OutfitId == outfitId;
    });
}

bool RewardList::HasReward(const RewardMeta& meta) const {
    return std::any_of(items.begin(), items.end(), [&](const Item& r) {
        // The count is compared first for every type, so holding the right badge at another count
        // does not satisfy the step. A badge step without a badge id is matched as Welcome, the
        // same default the create methods use.
        if (r->Count != meta.Count) return false;
        if (meta.Type == RewardType::Badge)
            return r->Type == RewardType::Badge && r->BadgeId == meta.BadgeId.value_or(BadgeId::Welcome);
        return r->Type == meta.Type;
    });
}

// Rewards made while signed out carry no document id, and an empty optional compares unequal to
// any string, so this lookup passes over them.
RewardList::Item RewardList::FindReward(std::string_view id) const {
    AccountBranch::LogIfPending("FindReward");
    if (id.empty()) throw ArgumentError("id");
    for (const Item& reward : items)
        if (reward->RewardId == id) return reward;
    return nullptr;
}

RewardList::Item RewardList::FindReward(std::int32_t count) const {
    for (const Item& reward : items)
        if (reward->Count == count) return reward;
    return nullptr;
}

platform::core::Task<> RewardList::Listen(std::string cubId) {
    // Both this check and the id check come before Clear, so a refused call leaves the rewards
    // already held in place.
    if (Auth::Status() != AuthStatus::Authed) {
        Log::Error(
            fmt::format("Listen() cannot start Cub.Reward listener when Auth.Status is {}", Auth::Status()));
        co_return;
    }
    if (cubId.empty()) throw ArgumentError("cubId");
    Clear();
    // The handlers can be called after the list is gone. Each one captures this reference and
    // tests it before touching the raw `this` pointer.
    const platform::core::LifetimeRef life = GetLifetime();
    RewardListeners handlers{
        [this, life](const DbReward& d) {
            if (life.Alive()) OnListenerAdd(d);
        },
        [this, life](const DbReward& d) {
            if (life.Alive()) OnListenerUpdate(d);
        },
        [this, life](const DbReward& d) {
            if (life.Alive()) OnListenerRemove(d);
        },
    };
    // The completion this listener owes; a later `Stop` replaces the member.
    platform::core::TaskCompletionSource<> loaded = isLoadedTask;
    // The result is taken as an outcome instead of being thrown at once, so a cancellation can be
    // passed on to the waiters first. After this await the code uses locals alone, so it does not
    // touch a list destroyed in the meantime.
    const auto listened =
        co_await platform::core::OutcomeOf(RewardData::Listen(std::move(cubId), std::move(handlers)));
    // Stopped before its first snapshot: the rewards will not load, so their waiters go on.
    if (listened.Canceled()) loaded.TrySetCanceled();
    // A failure or cancellation leaves the coroutine here, so the next line marks the load as
    // complete on success alone. After a plain failure the load signal stays pending until Stop
    // cancels it.
    listened.Rethrow();
    loaded.TrySetResult();
}

void RewardList::Stop() {
    RewardData::StopListener();
    Clear();
    // Waiters of a load that never came (a failed listener, or one stopped elsewhere) go on as well.
    isLoadedTask.TrySetCanceled();
    // The old source is cancelled before it is replaced; in the other order its waiters would lose
    // the one object that can release them. The new source gives the next Listen a pending signal
    // to complete.
    isLoadedTask = platform::core::TaskCompletionSource<>();
}

platform::core::Task<RewardList::Item> RewardList::CreateReward(std::string cubId, RewardMeta meta,
                                                                bool saveLocal) {
    // A result slot shared by both branches. It is held by shared pointer because the branch
    // lambdas and the signed-in coroutine write to it, and it stays null when no reward is made.
    const auto made = std::make_shared<Item>();
    // Made before it is awaited: temporaries inside a co_await expression are not safe with g++ 12.
    platform::core::Task<> branch = AccountBranch::Run(
        "CreateReward", nullptr,
        [this, cubId = std::move(cubId), meta, made] { return CreateRewardSigned(cubId, meta, made); },
        [this, meta, saveLocal, made] {
            // The replaced reward goes first, so its card or outfit can be chosen again.
            auto same = std::find_if(items.begin(), items.end(),
                                     [&](const Item& r) { return r->Count == meta.Count; });
            // With counts 0, 150, 200 and a step at 150, the old reward is erased and the new one
            // appended, giving 0, 200, 150. This route does not sort by count.
            if (same != items.end()) RemoveAt(static_cast<std::size_t>(same - items.begin()));
            Item reward = CreateRewardUnAuthed(meta);
            if (!reward) return;
            Add(reward);
            // Saving follows Add so that the written file includes the new reward.
            if (saveLocal) CubStore::SaveLocalCubs();
            *made = std::move(reward);
        });
    co_await branch;
    co_return *made;
}

platform::core::Task<> RewardList::CreateRewardSigned(std::string cubId, RewardMeta meta,
                                                      std::shared_ptr<Item> made) {
    // The document id is the link between the write and the list: the reward itself arrives
    // through OnListenerAdd, and the write returns no more than its id.
    const std::optional<std::string> id = co_await CreateRewardAuthed(std::move(cubId), meta);
    if (!id) co_return;
    Item reward = FindReward(*id);
    if (!reward) throw platform::core::ApplicationError("FFS CreateReward()");
    *made = std::move(reward);
}

platform::core::Task<std::optional<std::string>> RewardList::CreateRewardAuthed(std::string cubId,
                                                                                RewardMeta meta) {
    // There is no default case: a value outside the enumerators falls out of the switch to the
    // error log below and yields no id. Card and outfit picks read the list before the write
    // starts, so they reflect what is held at that moment.
    switch (meta.Type) {
        case RewardType::Badge:
            co_return co_await RewardData::Create(std::move(cubId), meta.Count,
                                                  meta.BadgeId.value_or(BadgeId::Welcome));
        case RewardType::Card:
            co_return co_await RewardData::Create(std::move(cubId), meta.Count, GetRandomUnawardedCardId());
        case RewardType::Outfit:
            co_return co_await RewardData::Create(std::move(cubId), meta.Count, GetRandomUnawardedOutfitId());
        case RewardType::Stars:
            co_return co_await RewardData::Create(std::move(cubId), meta.Count, GetRandomStarsId());
        case RewardType::Tree:
            co_return co_await RewardData::Create(std::move(cubId), meta.Count, TreeId::Tree1);
    }
    Log::Error(fmt::format("Invalid RewardType: {}", meta.Type));
    co_return std::nullopt;
}

// Mirrors the choices of CreateRewardAuthed case by case. A new reward type has to be added to
// both switches, or the two account states will treat the same step differently.
RewardList::Item RewardList::CreateRewardUnAuthed(const RewardMeta& meta) const {
    switch (meta.Type) {
        case RewardType::Badge:
            return std::make_shared<Reward>(meta.Count, meta.BadgeId.value_or(BadgeId::Welcome));
        case RewardType::Card:
            return std::make_shared<Reward>(meta.Count, GetRandomUnawardedCardId());
        case RewardType::Outfit:
            return std::make_shared<Reward>(meta.Count, GetRandomUnawardedOutfitId());
        case RewardType::Stars:
            return std::make_shared<Reward>(meta.Count, GetRandomStarsId());
        case RewardType::Tree:
            return std::make_shared<Reward>(meta.Count, TreeId::Tree1);
    }
    Log::Error(fmt::format("Invalid RewardType: {}", meta.Type));
    return nullptr;
}

CardId RewardList::GetRandomUnawardedCardId() const {
    std::vector<CardId> candidates;
    for (CardId card : EnumValues<CardId>())
        if (!HasCard(card)) candidates.push_back(card);
    // With every card held the filter leaves nothing, so the full set is used again; without this
    // the index would be drawn from an empty range.
    if (candidates.empty()) {
        const auto all = EnumValues<CardId>();
        candidates.assign(all.begin(), all.end());
    }
    return candidates[static_cast<std::size_t>(RandomIndex(candidates.size()))];
}

OutfitId RewardList::GetRandomUnawardedOutfitId() const {
    const std::vector<const OutfitMeta*> earnable = OutfitMeta::FindNotIncluded();
    std::vector<OutfitId> candidates;
    for (const OutfitMeta* outfit : earnable)
        if (!HasOutfit(outfit->OutfitId)) candidates.push_back(outfit->OutfitId);
    // The fallback reuses the earnable list and not every outfit, so outfits outside that list
    // stay excluded even when repeats begin.
    if (candidates.empty())
        for (const OutfitMeta* outfit : earnable) candidates.push_back(outfit->OutfitId);
    return candidates[static_cast<std::size_t>(RandomIndex(candidates.size()))];
}

StarsId RewardList::GetRandomStarsId() const {
    // The cast turns an index straight into an enumerator, so StarsId values must run from 0
    // without gaps.
    return static_cast<StarsId>(RandomIndex(EnumCount<StarsId>()));
}

void RewardList::OnListenerAdd(const DbReward& dbData) {
    try {
        // Built before the list is touched: a document that cannot become a reward throws here and
        // leaves the order intact.
        auto reward = std::make_shared<Reward>(dbData);
        // Finds the first larger count and inserts before it, which puts equal counts in arrival
        // order. Adding 150 to 0, 150, 200 gives index 2, after the 150 already there.
        auto after =
            std::find_if(items.begin(), items.end(), [&](const Item& r) { return r->Count > reward->Count; });
        Insert(static_cast<std::size_t>(after - items.begin()), std::move(reward));
    } catch (...) {
        Log::Error("OnListenerAdd() unable to add from dbData " + dbData.rewardId);
        ReportFailure();
    }
}

void RewardList::OnListenerUpdate(const DbReward& dbData) {
    try {
        for (const Item& reward : items)
            if (reward->RewardId == dbData.rewardId) {
                reward->UpdateFromDbReward(dbData);
                break;
            }
        // The refreshed count may have moved past its neighbours. A stable sort keeps rewards of
        // equal count in their present order. An id that is not held changes no reward.
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a->Count < b->Count; });
    } catch (...) {
        Log::Error("OnListenerUpdate() unable to update from dbData " + dbData.rewardId);
        ReportFailure();
    }
}

void RewardList::OnListenerRemove(const DbReward& dbData) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->RewardId == dbData.rewardId) {
            RemoveAt(i);
            // Returning right after the erase matters because the elements behind it have shifted
            // down and `i` now names a different one.
            return;
        }
}

}  // namespace Ostrevan
