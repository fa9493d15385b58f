/*
 * Loads, selects, creates and saves the app's cubs, with the state behind the static methods held
 * by the run context. Signed out, a new cub goes into the list and then into the device file;
 * signed in, it goes to the cloud, and the list follows when the listener's callbacks run. A load
 * replaces the cub objects, so the selection is carried across by `Stop`, which remembers it, and
 * `RestoreSelectedCub`, which looks for the same name in the new list. Calls on the selected cub
 * are passed on with the current location.
 */
#include "state/cub_store.h"

#include <algorithm>
#include <climits>

#include "backend/auth.h"
#include "backend/cub_data.h"
#include "backend/global.h"
#include "backend/reward_data.h"
#include "platform/core/error.h"
#include "platform/core/run_context.h"
#include "state/account_branch.h"
#include "state/device_files/cub_schema.h"
#include "state/log.h"
#include "state/utils.h"

namespace Ostrevan {

using platform::core::Task;

namespace {

/// The listener's own lookup: it runs while the account state is still settling, so it must not log
/// as the public `FindCub` does.
std::shared_ptr<Cub> FindById(const CubList& cubs, std::string_view id) {
    // Unlike `FindCub`, an empty id is simply not found, so no argument error arises inside a
    // listener callback.
    if (id.empty()) return nullptr;
    for (const auto& cub : cubs)
        if (cub->CubId == id) return cub;
    return nullptr;
}

}  // namespace

// `cubs` is null until the first load. `stashedCub` is written by `Stop` and read by
// `RestoreSelectedCub`; like `selectedCub` it shares ownership, so both may point at a cub that a
// reload has dropped from the list.
struct CubStore::RunState {
    std::shared_ptr<CubList> cubs;
    std::shared_ptr<Cub> stashedCub;
    std::shared_ptr<Cub> selectedCub;
    platform::core::EventSource<const std::shared_ptr<Cub>&> onCubAdded;
    platform::core::EventSource<const std::shared_ptr<Cub>&> onCubUpdated;
    platform::core::EventSource<const std::shared_ptr<Cub>&> onCubRemoved;
};

CubStore::RunState& CubStore::Current() {
    return platform::core::RunContext::Current().Get<RunState>();
}

CubList* CubStore::Cubs() {
    return Current().cubs.get();
}

CubList& CubStore::RequireCubs() {
    if (CubList* cubs = Cubs()) return *cubs;
    throw platform::core::ApplicationError("CubStore.Cubs is not loaded");
}

Cub& CubStore::RequireSelectedCub(const char* operation) {
    // The returned reference outlives this local pointer because the store's own selection still
    // holds the cub. It must not be kept beyond a change of selection.
    if (auto cub = SelectedCub()) return *cub;
    throw platform::core::ApplicationError(std::string("CubStore.") + operation + "() needs a selected cub");
}

CubStore::CubEvent& CubStore::OnCubAdded() {
    return Current().onCubAdded;
}
CubStore::CubEvent& CubStore::OnCubUpdated() {
    return Current().onCubUpdated;
}
CubStore::CubEvent& CubStore::OnCubRemoved() {
    return Current().onCubRemoved;
}

std::shared_ptr<Cub> CubStore::SelectedCub() {
    if (Auth::Status() == AuthStatus::Pending)
        Log::Error("Do not access SelectedCub when AuthStatus.Pending");
    return Current().selectedCub;
}

void CubStore::SetSelectedCub(std::shared_ptr<Cub> value) {
    RunState& state = Current();
    // Identity is compared, not name or id, so a reloaded object for the same child counts as a
    // change and runs both hooks.
    if (value == state.selectedCub) return;
    if (state.selectedCub) state.selectedCub->OnDeselected();
    // The new selection is in place before `OnSelected` starts, so code reached from that hook
    // already sees the new cub as selected.
    state.selectedCub = std::move(value);
    if (state.selectedCub) platform::core::Forget(state.selectedCub->OnSelected());
}

Task<> CubStore::LoadCubs(std::string userId) {
    // Both paths begin with the device file, since its cubs are what the signed-in path uploads.
    LoadLocalCubs();
    if (userId.empty()) co_return;
    // An exception here ends the task before the delete below, so the device file is removed only
    // once its cubs are in the account.
    co_await CubData::CreateCubs(Current().cubs);
    // The uploaded cubs come back through the listener as new objects, so the list starts empty.
    // Otherwise an uploaded Mia would stand in it twice, once from the device and once from the
    // account.
    Current().cubs = std::make_shared<CubList>();
    Utils::DeleteFile(cubsFilename);
    co_await CubData::Listen(std::move(userId),
                             CubListeners{&OnListenerAdd, &OnListenerUpdate, &OnListenerRemove});
}

void CubStore::LoadLocalCubs() {
    std::optional<CubList> loaded = Utils::TryLoadFile<CubList>(cubsFilename);
    Current().cubs = std::make_shared<CubList>(loaded ? std::move(*loaded) : CubList());
}

void CubStore::Stop() {
    RunState& state = Current();
    // This overwrites the remembered cub even when nothing is selected, so a restore after that
    // does nothing.
    state.stashedCub = state.selectedCub;
    RewardData::StopListener();
    CubData::StopListener();
}

void CubStore::RestoreSelectedCub() {
    const std::shared_ptr<Cub> remembered = Current().stashedCub;
    if (!remembered) return;
    std::shared_ptr<Cub> match;
    // The match is by name because a cub from the device file may have no id to compare. Of two
    // cubs with the same name, the first in list order wins.
    if (CubList* cubs = Cubs())
        for (const auto& cub : *cubs)
            if (cub->Name == remembered->Name) {
                match = cub;
                break;
            }
    SetSelectedCub(std::move(match));
}

void CubStore::SaveLocalCubs() {
    if (Auth::Status() != AuthStatus::UnAuthed)
        throw platform::core::ApplicationError(
            "CubStore.SaveLocalCubs() must be called when AuthStatus.UnAuthed");
    Log::Warning("CubStore.SaveLocalCubs()");
    Utils::SaveFile(RequireCubs(), cubsFilename);
}

void CubStore::OnListenerAdd(const DbCub& dbCub) {
    try {
        auto cub = std::make_shared<Cub>(dbCub);
        // The cub is listed before the event is raised, so a handler can already find it in
        // `Cubs()`.
        RequireCubs().Add(cub);
        Current().onCubAdded.Raise(cub);
    } catch (...) {
        Log::Error("AddCub() unable to add from dbCub " + dbCub.name + " " + dbCub.cubId);
        platform::core::RunContext::Current().Exceptions().Report(std::current_exception());
    }
}

void CubStore::OnListenerUpdate(const DbCub& dbCub) {
    try {
        std::shared_ptr<Cub> cub = FindById(RequireCubs(), dbCub.cubId);
        // A document whose cub is not in the list is ignored: an update never adds one.
        if (!cub) return;
        cub->UpdateFromDbCub(dbCub);
        Current().onCubUpdated.Raise(cub);
    } catch (...) {
        Log::Error("UpdateCub() unable to update from dbCub " + dbCub.name + " " + dbCub.cubId);
        platform::core::RunContext::Current().Exceptions().Report(std::current_exception());
    }
}

void CubStore::OnListenerRemove(const DbCub& dbCub) {
    CubList* cubs = Cubs();
    if (!cubs) return;
    // This pointer keeps the cub alive for the event's handlers after the list and the selection
    // have let go of it.
    std::shared_ptr<Cub> cub = FindById(*cubs, dbCub.cubId);
    if (!cub) return;
    cubs->Remove(*cub);
    RunState& state = Current();
    // The selection is cleared directly, not through `SetSelectedCub`, so `OnDeselected` does not
    // run here.
    if (state.selectedCub == cub) state.selectedCub = nullptr;
    state.onCubRemoved.Raise(cub);
}

Task<std::shared_ptr<Cub>> CubStore::CreateCub(std::string name, std::int32_t birthYear,
                                               std::int32_t birthMonth) {
    // Year 2016 and month 3 give the born text "2016-03"; year 2013 is outside the accepted years
    // and gives an empty text, and the cub is still created.
    return CreateCub(std::move(name), Cub::FormatBornString(birthYear, birthMonth), "Head/boy1",
                     "Body/body1Outfit1", 0, 0, 0);
}

Task<std::shared_ptr<Cub>> CubStore::CreateCub(std::string name, std::string head, std::string body,
                                               std::int32_t hair, std::int32_t skin, std::int32_t outfit) {
    return CreateCub(std::move(name), std::string(), std::move(head), std::move(body), hair, skin, outfit);
}

Task<std::shared_ptr<Cub>> CubStore::CreateCub(std::string name, std::string born, std::string head,
                                               std::string body, std::int32_t hair, std::int32_t skin,
                                               std::int32_t outfit) {
    // The profile as asked; signed in only its fields are sent and the listener's cub is the result.
    auto profile = std::make_shared<Cub>();
    profile->Name = std::move(name);
    profile->Born = std::move(born);
    profile->HeadSkinName = std::move(head);
    profile->BodySkinName = std::move(body);
    profile->HairColorIndex = hair;
    profile->SkinColorIndex = skin;
    profile->OutfitColorIndex = outfit;
    // Both branches put their result in this shared slot. While pending neither runs, the slot
    // stays null, and that null is the answer.
    const auto made = std::make_shared<std::shared_ptr<Cub>>();
    // Made before it is awaited: temporaries inside a co_await expression are not safe with g++ 12.
    Task<> branch = AccountBranch::Run(
        "CreateCub", nullptr, [profile, made] { return CreateCubSigned(profile, made); },
        [profile, made] {
            // Signed-out cubs start with the first ladder badge only; the welcome badge comes with the
            // upload into an account.
            profile->Rewards.Add(std::make_shared<Reward>(0, BadgeId::OstreVan));
            // The cub must be listed first, because the save writes the whole list and not a
            // single cub.
            RequireCubs().Add(profile);
            SaveLocalCubs();
            *made = profile;
        });
    co_await branch;
    co_return *made;
}

Task<> CubStore::CreateCubSigned(std::shared_ptr<const Cub> profile,
                                 std::shared_ptr<std::shared_ptr<Cub>> made) {
    // The document is created first because both badges are filed under the id it returns.
    const std::string id = co_await CubData::CreateCub(profile->Name, profile->Born, profile->HeadSkinName,
                                                       profile->BodySkinName, profile->HairColorIndex,
                                                       profile->SkinColorIndex, profile->OutfitColorIndex);
    co_await RewardData::Create(id, 0, BadgeId::Welcome);
    co_await RewardData::Create(id, 0, BadgeId::OstreVan);
    // The id is tested first since `FindCub` throws on an empty one. By now the listener must have
    // added the cub; if it has not, the creation fails with the document and badges already
    // written.
    std::shared_ptr<Cub> cub = id.empty() ? nullptr : RequireCubs().FindCub(id);
    if (!cub) throw platform::core::ApplicationError("FFS CreateCub()");
    *made = std::move(cub);
}

LocationData& CubStore::GetLocationData() {
    return RequireSelectedCub("GetLocationData").GetLocationData(Global::CurrentLocation());
}

HotspotData* CubStore::GetHotspotData(Hotspot hotspot) {
    return RequireSelectedCub("GetHotspotData")
        .GetLocationData(Global::CurrentLocation())
        .Hotspots.GetHotspotData(hotspot);
}

// This is no coroutine: without a selected cub the error is thrown by the call itself, not
// delivered through the returned task.
Task<> CubStore::MarkHotspotSeen(Hotspot hotspot) {
    return RequireSelectedCub("MarkHotspotSeen").MarkHotspotSeen(Global::CurrentLocation(), hotspot);
}

void CubStore::OnHotspotLevelCompleted(Hotspot hotspot, std::int32_t starCount) {
    RequireSelectedCub("OnHotspotLevelCompleted")
        .OnHotspotLevelCompleted(Global::CurrentLocation(), hotspot, starCount);
}

Task<> CubStore::SaveStarCount(bool awaitUpdate) {
    return RequireSelectedCub("SaveStarCount").SaveStarCount(awaitUpdate);
}

bool CubStore::AnyCubHasStars(std::int32_t count) {
    const CubList* cubs = Cubs();
    if (!cubs) return false;
    return std::any_of(cubs->begin(), cubs->end(), [&](const auto& cub) { return cub->StarCount >= count; });
}

std::int32_t CubStore::GetTreesProtectedCount() {
    const CubList* cubs = Cubs();
    if (!cubs) return 0;
    // The sum is kept in 64 bits and clamped at the end: two cubs with 2147483647 trees each give
    // 2147483647, not a wrapped negative number.
    std::int64_t total = 0;
    for (const auto& cub : *cubs) total += cub->TreeCount;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}

}  // namespace Ostrevan
