#pragma once
// `CubStore`: the static owner of the running app's cubs and of the selected cub. Signed in it holds the
// account's cubs, kept current by the cubs listener (its three callbacks below, which alone raise the
// store's events); signed out it holds the cubs of the device file "cubs.bin" and rewrites that file
// after every change. The account service drives the loading: `Stop` at every sign-in change, then
// `LoadCubs` for the new state and, signed in, `RestoreSelectedCub`.
//
// The store's state lives in the run context; its work is owned by nobody, so a write it started lives
// on across scene loads.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "backend/db_cub.h"
#include "platform/core/event.h"
#include "platform/core/task.h"
#include "state/cub.h"
#include "state/cub_list.h"

namespace Ostrevan {

class CubStore {
public:
    using CubEvent = platform::core::Event<const std::shared_ptr<Cub>&>;

    /// The device file of the signed-out cubs.
    static constexpr std::string_view cubsFilename = "cubs.bin";

    /// The cubs of the current account state; none until the first load, replaced by every load.
    static CubList* Cubs();

    // Selection.
    /// The selected cub or none; logs "Do not access SelectedCub when AuthStatus.Pending" while pending.
    static std::shared_ptr<Cub> SelectedCub();
    /// Deselects the old cub and starts the new one's `OnSelected` without waiting for it; nothing when
    /// the value is the selected cub already.
    static void SetSelectedCub(std::shared_ptr<Cub> value);

    // Loading and stopping (the account service's, at every sign-in change: `Stop`, then `LoadCubs` for
    // the new state, then, once signed in, `RestoreSelectedCub`).
    /// Signed out (no user id): the device file's cubs; completes at once. Signed in (`userId`, the
    /// account id, which `Auth::UserId()` must already give while the state is still pending): the
    /// device file's cubs are uploaded into the account with their rewards (`CubData::CreateCubs`,
    /// waiting for the server at every write), the file is deleted, and the task completes at the cubs
    /// listener's first snapshot, every cub of the account having been added (`OnCubAdded` raised for
    /// each). A failed upload fails the task: the file stays (holding the document ids already given,
    /// so the next sign-in writes the same documents again), `Cubs` holds the device's cubs and no
    /// listener runs.
    static platform::core::Task<> LoadCubs(std::string userId = {});
    /// `Cubs` becomes the list read from the device file, or a new empty one.
    static void LoadLocalCubs();
    /// Remembers the selection and stops both cloud listeners at once; the selection itself stays and no
    /// deselection hook runs. A rewards load of the selected cub still waiting for its first snapshot
    /// ends as cancelled.
    static void Stop();
    /// Selects the first cub named as the remembered one (none when no cub has that name), which
    /// deselects the previous object and starts the new one's rewards listener and catch-up; nothing
    /// when nothing was remembered.
    static void RestoreSelectedCub();

    /// Rewrites the device file with the whole list; only while signed out (otherwise the application
    /// error "CubStore.SaveLocalCubs() must be called when AuthStatus.UnAuthed", and nothing is written).
    static void SaveLocalCubs();

    // The cubs listener's callbacks; a document that cannot be applied is logged and skipped.
    static void OnListenerAdd(const DbCub& dbCub);
    static void OnListenerUpdate(const DbCub& dbCub);
    static void OnListenerRemove(const DbCub& dbCub);

    /// A cub arrived, was refreshed or left through the cubs listener.
    static CubEvent& OnCubAdded();
    static CubEvent& OnCubUpdated();
    static CubEvent& OnCubRemoved();

    // Creation; each result is the new cub (none while pending).
    /// The account area's variant: the default look and a born text from year and month.
    static platform::core::Task<std::shared_ptr<Cub>> CreateCub(std::string name, std::int32_t birthYear,
                                                                std::int32_t birthMonth);
    /// The cub creator's variant: no born text.
    static platform::core::Task<std::shared_ptr<Cub>> CreateCub(std::string name, std::string head,
                                                                std::string body, std::int32_t hair,
                                                                std::int32_t skin, std::int32_t outfit);
    static platform::core::Task<std::shared_ptr<Cub>> CreateCub(std::string name, std::string born,
                                                                std::string head, std::string body,
                                                                std::int32_t hair, std::int32_t skin,
                                                                std::int32_t outfit);

    // The selected cub in the current location; each needs a selected cub.
    static LocationData& GetLocationData();
    /// None for a hotspot that is not valid in the location (after its log line).
    static HotspotData* GetHotspotData(Hotspot hotspot);
    static platform::core::Task<> MarkHotspotSeen(Hotspot hotspot);
    static void OnHotspotLevelCompleted(Hotspot hotspot, std::int32_t starCount);
    static platform::core::Task<> SaveStarCount(bool awaitUpdate = true);

    // Queries over all cubs.
    /// Some cub has at least `count` stars; false without a list.
    static bool AnyCubHasStars(std::int32_t count);
    /// The trees of all cubs; 0 without a list.
    static std::int32_t GetTreesProtectedCount();

private:
    struct RunState;
    static RunState& Current();
    static CubList& RequireCubs();
    /// The signed-in creation: the cub document and its two first badges, then the listener's cub, put
    /// in `made`.
    static platform::core::Task<> CreateCubSigned(std::shared_ptr<const Cub> profile,
                                                  std::shared_ptr<std::shared_ptr<Cub>> made);
    static Cub& RequireSelectedCub(const char* operation);
};

}  // namespace Ostrevan
