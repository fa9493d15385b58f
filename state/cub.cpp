/*
 * Builds a cub from its database document, answers questions about it and carries out its changes.
 * Most stored changes go through `AccountBranch::Run` with two callbacks, one that sends to the
 * backend and one that works on memory and the local save; some methods branch on the auth status
 * themselves. Stars are first counted in memory and written by a separate save. Rewards follow
 * from the star total: selecting a cub starts listening to its reward list and then creates what
 * the ladder says is still owed. Asynchronous work holds or passes on a shared pointer to the cub,
 * since its callbacks use `this`.
 */
#include "state/cub.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <functional>

#include "backend/auth.h"
#include "backend/cub_data.h"
#include "backend/global.h"
#include "backend/reward_data.h"
#include "platform/core/error.h"
#include "platform/core/text.h"
#include "state/account_branch.h"
#include "state/cub_store.h"
#include "state/log.h"

namespace Ostrevan {
namespace {

using platform::core::Task;

/// A decimal integer as .NET's integer parse reads it (surrounding blanks and a sign allowed); 0 when
/// it does not parse.
std::int32_t ParseOrZero(std::string_view text) {
    // Blanks are the space and the control characters from tab to carriage return, tested directly
    // so that the locale plays no part.
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // `from_chars` accepts a minus sign but no plus, so the plus is dropped by hand.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return 0;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end must be checked too: for "12x", `from_chars` reports success with 12 and stops at
    // the x. A number too large for 32 bits sets the error and also gives 0.
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

/// The two parts of a valid born text.
std::optional<std::pair<std::string_view, std::string_view>> BornParts(std::string_view born) {
    // Lengths are counted in UTF-16 units, not bytes. Seven units are four for the year, the dash
    // and two for the month, so "2019-07" splits into "2019" and "07".
    if (born.empty() || platform::core::Utf16Length(born) != 7) return std::nullopt;
    const auto dash = born.find('-');
    if (dash == std::string_view::npos || born.find('-', dash + 1) != std::string_view::npos)
        return std::nullopt;
    // Both parts are views into the caller's text, which must outlive them.
    const std::string_view year = born.substr(0, dash), month = born.substr(dash + 1);
    if (platform::core::Utf16Length(year) != 4 || platform::core::Utf16Length(month) != 2)
        return std::nullopt;
    return std::pair{year, month};
}

// The result refers into the document, so it may be used only while the document lives.
const DbCubConfig& RequireConfig(const DbCub& dbCub) {
    if (!dbCub.config) throw platform::core::ApplicationError("DbCub " + dbCub.cubId + " has no config");
    return *dbCub.config;
}

}  // namespace

Cub::Cub(std::string name, std::string head, std::string body, std::int32_t hair, std::int32_t skin,
         std::int32_t outfit)
    : Name(std::move(name)),
      HeadSkinName(std::move(head)),
      BodySkinName(std::move(body)),
      HairColorIndex(hair),
      SkinColorIndex(skin),
      OutfitColorIndex(outfit) {}

Cub::Cub(const DbCub& dbCub) {
    TakeDocumentFields(dbCub);
    CubId = dbCub.cubId;
    // The star counts take a null pointer when the document has none, whereas absent locations
    // skip their call. The total can be recomputed only after the counts are in.
    StarCounts.AddFromDbCub(dbCub.starCounts ? &*dbCub.starCounts : nullptr);
    RecomputeStarCount();
    if (dbCub.locations) Locations.AddFromDbCub(*dbCub.locations);
}

// Shared by the constructor and `UpdateFromDbCub`. The cub's id is left out: the constructor sets
// it, and an update keeps the one already there.
void Cub::TakeDocumentFields(const DbCub& dbCub) {
    // Checked first, so a document without a look changes nothing.
    const DbCubConfig& config = RequireConfig(dbCub);
    Name = dbCub.name;
    HeadSkinName = config.head;
    BodySkinName = config.body;
    HairColorIndex = config.hair;
    SkinColorIndex = config.skin;
    OutfitColorIndex = config.outfit;
    Born = dbCub.born;
    TreeCount = dbCub.treeCount;
    CreatedAt = DateTime::FromTimestamp(dbCub.createdAt);
    CreatedBy = dbCub.createdBy;
    UpdatedAt = DateTime::FromTimestamp(dbCub.updatedAt);
    UpdatedBy = dbCub.updatedBy;
}

// Accepts the year 2000 and 2014 to 2022, with months 1 to 12; anything else gives an empty text,
// which `HasValidBornValue` rejects. The zero padding matters: 2019 and 7 become "2019-07", the
// seven characters that `BornParts` demands.
std::string Cub::FormatBornString(std::int32_t birthYear, std::int32_t birthMonth) {
    const bool yearOk = birthYear == 2000 || (birthYear >= 2014 && birthYear <= 2022);
    const bool monthOk = birthMonth >= 1 && birthMonth <= 12;
    if (!yearOk || !monthOk) return {};
    return fmt::format("{:04}-{:02}", birthYear, birthMonth);
}

bool Cub::HasValidBornValue() const {
    return BornParts(Born).has_value();
}

std::int32_t Cub::BirthYear() const {
    const auto parts = BornParts(Born);
    return parts ? ParseOrZero(parts->first) : 0;
}

std::int32_t Cub::BirthMonth() const {
    const auto parts = BornParts(Born);
    return parts ? ParseOrZero(parts->second) : 0;
}

void Cub::UpdateFromDbCub(const DbCub& dbCub) {
    TakeDocumentFields(dbCub);
    StarCounts.UpdateFromDbCub(dbCub.starCounts ? &*dbCub.starCounts : nullptr);
    RecomputeStarCount();
    if (dbCub.locations) Locations.UpdateFromDbCub(*dbCub.locations);
    // Raised last, so listeners find the fields, the star total and the locations already updated.
    onChanged.Raise(*this);
}

// Fits a new document only: it sets the creation stamps along with the update stamps and names the
// current user as the one active member, so writing it over an existing document would replace
// those values.
platform::cloud::Map Cub::ToDictionary() const {
    using platform::cloud::Map;
    const std::string& userId = Auth::UserId();
    Map map;
    map.Set("createdAt", platform::cloud::ServerTimestamp{});
    map.Set("createdBy", userId);
    map.Set("updatedAt", platform::cloud::ServerTimestamp{});
    map.Set("updatedBy", userId);
    map.Set("name", Name);
    map.Set("born", Born);
    // Taken from the same counts as the next entry rather than from `StarCount`, so the stored
    // total and its breakdown agree.
    map.Set("starCount", StarCounts.GetTotal());
    map.Set("starCounts", StarCounts.ToDictionary());
    map.Set("treeCount", TreeCount);
    map.Set("config", Map{{"head", HeadSkinName},
                          {"body", BodySkinName},
                          {"hair", HairColorIndex},
                          {"skin", SkinColorIndex},
                          {"outfit", OutfitColorIndex}});
    map.Set("locations", Locations.ToDictionary());
    map.Set("users", Map{{userId, "Active"}});
    return map;
}

// An unchanged stamp after a send means that no newer document reached this cub in the meantime,
// which is treated as an error.
void Cub::CheckUpdated(const DateTime& before) const {
    if (UpdatedAt == before) throw platform::core::ApplicationError("FFS UpdateCub()");
}

// Common path of the `Update` overloads. In the local callback the order matters: the fields
// change first so that the save contains them, and listeners hear of it last.
Task<> Cub::Edit(std::function<Task<>()> send, std::function<void()> set) {
    return AccountBranch::Run(
        "Cub.Update", weak_from_this().lock(), [this, send = std::move(send)] { return SendChecked(send); },
        [this, set = std::move(set)] {
            set();
            CubStore::SaveLocalCubs();
            onChanged.Raise(*this);
        });
}

Task<> Cub::SendChecked(std::function<Task<>()> send) {
    // Must be copied before the send, because a document arriving during the await overwrites
    // `UpdatedAt`.
    const DateTime before = UpdatedAt;
    co_await send();
    CheckUpdated(before);
}

Task<> Cub::Update(std::string name) {
    // The lambdas refer to parameters that live in this coroutine's frame. Awaiting here, instead
    // of returning the task from `Edit`, keeps that frame alive until they have run. Both move
    // from `name`, so only one of them may run per call.
    co_await Edit([&] { return CubData::UpdateCub(CubId.value_or(""), std::move(name)); },
                  [&] { Name = std::move(name); });
}

Task<> Cub::Update(std::string name, std::int32_t birthYear, std::int32_t birthMonth) {
    // A year or month that is not accepted gives an empty text, and that empty text is then what
    // gets sent or stored.
    std::string born = FormatBornString(birthYear, birthMonth);
    co_await Edit([&] { return CubData::UpdateCub(CubId.value_or(""), std::move(name), std::move(born)); },
                  [&] {
                      Name = std::move(name);
                      Born = std::move(born);
                  });
}

Task<> Cub::Update(std::string name, std::string head, std::string body, std::int32_t hair, std::int32_t skin,
                   std::int32_t outfit) {
    co_await Edit(
        [&] {
            return CubData::UpdateCub(CubId.value_or(""), std::move(name), std::move(head), std::move(body),
                                      hair, skin, outfit);
        },
        [&] {
            Name = std::move(name);
            HeadSkinName = std::move(head);
            BodySkinName = std::move(body);
            HairColorIndex = hair;
            SkinColorIndex = skin;
            OutfitColorIndex = outfit;
        });
}

Task<> Cub::Remove() {
    return AccountBranch::Run(
        "Cub.Remove", weak_from_this().lock(), [this] { return CubData::RemoveCub(CubId.value_or("")); },
        [this] {
            // The list can be absent, hence the test. Removal comes before the save so that the
            // saved list no longer holds this cub. It may also drop the list's share of ownership,
            // which is why a shared pointer to the cub is passed along.
            if (CubList* cubs = CubStore::Cubs()) cubs->Remove(*this);
            CubStore::SaveLocalCubs();
        });
}

Task<> Cub::UpdateTreeCount(std::int32_t treeCount, bool saveLocal) {
    return AccountBranch::Run(
        "Cub.UpdateTreeCount", weak_from_this().lock(),
        [this, treeCount] { return CubData::UpdateTreeCount(CubId.value_or(""), treeCount); },
        [this, treeCount, saveLocal] {
            TreeCount = treeCount;
            // Without `saveLocal` only the value in memory changes and no event is raised.
            // `ReconcileRewards` uses this to make a single save at its end.
            if (!saveLocal) return;
            CubStore::SaveLocalCubs();
            onChanged.Raise(*this);
        });
}

Task<> Cub::MarkHotspotSeen(Location location, Hotspot hotspot) {
    // Lives in the coroutine frame, so the cub survives the awaits below even if its other owners
    // let go. It is null when no shared pointer owns the cub, and then protects nothing.
    const auto keepAlive = weak_from_this().lock();
    // Seen marks still change in memory while pending; only the write waits for a settled state.
    AccountBranch::LogIfPending("Cub.MarkHotspotSeen");
    HotspotData* record = GetLocationData(location).Hotspots.GetHotspotData(hotspot);
    if (!record) co_return;
    // The old flag is read before it is overwritten, so marking a hotspot a second time causes no
    // write.
    const bool wasComplete = record->IsComplete;
    record->IsComplete = true;
    if (wasComplete) co_return;
    switch (Auth::Status()) {
        case AuthStatus::Authed:
            co_await CubData::UpdateHotspot(CubId.value_or(""), location, hotspot, *record);
            break;
        case AuthStatus::UnAuthed:
            CubStore::SaveLocalCubs();
            break;
        case AuthStatus::Pending:
            break;
    }
}

// Changes memory only and saves nothing; a hotspot without a record is ignored.
void Cub::OnHotspotLevelCompleted(Location location, Hotspot hotspot, std::int32_t starCount) {
    AccountBranch::LogIfPending("Cub.OnHotspotLevelCompleted");
    if (HotspotData* record = GetLocationData(location).Hotspots.GetHotspotData(hotspot))
        record->AddStars(starCount);
}

Task<RewardList::Item> Cub::CreateReward(RewardMeta meta, bool saveLocal) {
    const auto keepAlive = weak_from_this().lock();
    RewardList::Item reward = co_await Rewards.CreateReward(CubId.value_or(""), meta, saveLocal);
    // Compared after the reward exists, because a new tree changes the list's count. Equal counts
    // cost no further write.
    if (TreeCount != Rewards.TreeCount()) co_await UpdateTreeCount(Rewards.TreeCount(), true);
    co_return reward;
}

Task<> Cub::Touch() {
    return AccountBranch::Run(
        "Cub.Touch", weak_from_this().lock(), [this] { return CubData::TouchCub(CubId.value_or("")); },
        [this] {
            // On the local path the stamp comes from the device's clock.
            UpdatedAt = DateTime::UtcNow();
            CubStore::SaveLocalCubs();
        });
}

void Cub::OnDeselected() {
    // Counterpart of the `Listen` call in `OnSelected`, under the same auth condition.
    if (Auth::Status() == AuthStatus::Authed) Rewards.Stop();
}

Task<> Cub::OnSelected() {
    const auto keepAlive = weak_from_this().lock();
    // Reconciling compares the ladder with the reward list, so it has to wait until `Listen` has
    // finished.
    if (Auth::Status() == AuthStatus::Authed) co_await Rewards.Listen(CubId.value_or(""));
    co_await ReconcileRewards();
}

Task<> Cub::ReconcileRewards() {
    const auto keepAlive = weak_from_this().lock();
    bool changed = false;
    // The welcome badge belongs to no ladder step, so the loop below would not create it.
    if (Auth::Status() == AuthStatus::Authed && !Rewards.HasBadge(BadgeId::Welcome))
        co_await RewardData::Create(CubId.value_or(""), StarCount, BadgeId::Welcome);
    for (const RewardMeta& step : RewardMeta::Rewards()) {
        // Steps ascend, so the first one out of reach ends the walk: 120 stars cover 0, 50 and
        // 100, and the loop stops at 150.
        if (step.Count > StarCount) break;
        if (Rewards.HasReward(step)) continue;
        co_await Rewards.CreateReward(CubId.value_or(""), step, false);
        changed = true;
    }
    // Placed after the loop because the steps created there may include trees.
    if (TreeCount != Rewards.TreeCount()) {
        co_await UpdateTreeCount(Rewards.TreeCount(), false);
        changed = true;
    }
    if (Auth::Status() == AuthStatus::UnAuthed && changed) CubStore::SaveLocalCubs();
}

void Cub::OnStarCollected() {
    // The new total must be stored before the event is raised, since `CheckForNewReward` reads it
    // to find the step to announce.
    StarCount = StarCounts.IncrementLocationCount(Global::CurrentLocation(), 1);
    starCountChanged.Raise(StarCount, CheckForNewReward());
}

const RewardMeta* Cub::CheckForNewReward() const {
    // Starts from the reward list's maximum, not from the star total. If that is 100, the next
    // step is 150: with 149 stars the answer is null, from 150 on it is that step. When several
    // steps are due, only the lowest is returned.
    const RewardMeta* next = RewardMeta::FindNextReward(Rewards.StarCountMax());
    return next && StarCount >= next->Count ? next : nullptr;
}

// Raises no event, unlike `OnStarCollected`, so callers that need the interface refreshed must see
// to it themselves.
void Cub::AddBonusStars(std::int32_t count) {
    StarCount = StarCounts.IncrementBonusCount(count);
}

void Cub::SetStarCount(std::int32_t value) {
    // The total can only grow here; an equal or lower value is ignored.
    if (value <= StarCount) return;
    // Widened to 64 bits because subtracting a negative total can leave the 32-bit range:
    // 2147483647 - (-1) is 2147483648, which the cap below turns into 2147483647. The difference
    // is credited to the current location.
    const std::int64_t difference = std::int64_t{value} - StarCount;
    StarCount = StarCounts.IncrementLocationCount(
        Global::CurrentLocation(), static_cast<std::int32_t>(std::min<std::int64_t>(difference, INT32_MAX)));
}

bool Cub::HasLocationStars() const {
    return StarCounts.HasLocationStars(Global::CurrentLocation());
}

// Collected stars are already in memory, so the local callback has nothing to change and only
// saves.
Task<> Cub::SaveStarCount(bool awaitUpdate) {
    return AccountBranch::Run(
        "Cub.SaveStarCount", weak_from_this().lock(),
        [this, awaitUpdate] { return SendStarCount(awaitUpdate); }, [] { CubStore::SaveLocalCubs(); });
}

Task<> Cub::SendStarCount(bool awaitUpdate) {
    co_await CubData::UpdateStarCount(CubId.value_or(""), StarCounts, awaitUpdate);
    if (!awaitUpdate) Log::Info("After SaveStarCount - Await Skipped");
}

}  // namespace Ostrevan
