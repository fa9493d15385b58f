#pragma once
// `CubData`: the access to the cloud collection `cubs` that the signed-in branches of the cub model and
// the cub store call. The operations are static, as their callers use them; behind them sits one
// `CubDataService` per run: `UseCloud()` installs the one on the run's cloud (CloudHost's default app),
// and the start-up sequence calls it once the cloud is started; tests may register a double instead.
// Without a registered service every operation fails at once with an application error naming the
// operation (only `StopListener` is a no-op then: without a service no listener can be running).
//
// What the account session relies on at a sign-in change (through `CubStore::Stop`/`LoadCubs`):
// - `StopListener()` stops the account's cubs listener at once; nothing of it is called afterwards.
// - `CreateCubs(cubs)` uploads the device's cubs into the signed-in account (`Auth::UserId()` must
//   already name it) and completes once the server has confirmed every document. Each cub is given its
//   document id, and the ids are saved into "cubs.bin", before anything is written, so an upload that
//   failed part-way and is run again writes the same documents again instead of duplicates.
// - `Listen(userId, handlers)` completes at the listener's first snapshot, every handler of that
//   snapshot having run; it fails with "cubsListener failed:" (inner: the listener's error) when the
//   listener fails first.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "backend/db_cub.h"
#include "platform/cloud/value.h"
#include "platform/core/seam.h"
#include "platform/core/task.h"
#include "state/enums.h"
#include "state/progress/hotspot_data.h"
#include "state/progress/location_data.h"
#include "state/star_counts.h"

namespace Ostrevan {

class CubList;

/// The three handlers of the cubs listener, each taking the changed document.
struct CubListeners {
    std::function<void(const DbCub&)> OnAdd;
    std::function<void(const DbCub&)> OnUpdate;
    std::function<void(const DbCub&)> OnRemove;
};

/// What the cloud layer implements. Every task completes once the local cache holds the write (or at
/// once when `awaitUpdate` is false), except `CreateCubs`, which waits for the server. Writes other than
/// the upload are issued without waiting for the server; their failures only reach the log.
class CubDataService {
public:
    virtual ~CubDataService() = default;

    /// Starts the listener on the account's active cubs; completes at its first snapshot, by which time
    /// every handler of that snapshot has run.
    virtual platform::core::Task<> Listen(std::string userId, CubListeners handlers) = 0;
    /// Stops the running listener, if any.
    virtual void StopListener() = 0;
    /// Uploads the device's cubs, with their rewards, into the signed-in account.
    virtual platform::core::Task<> CreateCubs(std::shared_ptr<CubList> cubs) = 0;
    /// A new cub document; the result is its id.
    virtual platform::core::Task<std::string> CreateCub(std::string name, std::string born, std::string head,
                                                        std::string body, std::int32_t hair,
                                                        std::int32_t skin, std::int32_t outfit) = 0;
    virtual platform::core::Task<> UpdateCub(std::string cubId, std::string name) = 0;
    virtual platform::core::Task<> UpdateCub(std::string cubId, std::string name, std::string born) = 0;
    virtual platform::core::Task<> UpdateCub(std::string cubId, std::string name, std::string head,
                                             std::string body, std::int32_t hair, std::int32_t skin,
                                             std::int32_t outfit) = 0;
    virtual platform::core::Task<> UpdateStarCount(std::string cubId, StarCounts starCounts,
                                                   bool awaitUpdate) = 0;
    virtual platform::core::Task<> UpdateTreeCount(std::string cubId, std::int32_t treeCount) = 0;
    virtual platform::core::Task<> TouchCub(std::string cubId) = 0;
    virtual platform::core::Task<> UpdateHotspot(std::string cubId, Location location, Hotspot hotspot,
                                                 HotspotData hotspotData) = 0;
    /// The path "locations.{location}" set to the whole location map.
    virtual platform::core::Task<> UpdateLocation(std::string cubId, Location location,
                                                  platform::cloud::Map locationMap) = 0;
    /// Marks the cub "Removed" for the signed-in account.
    virtual platform::core::Task<> RemoveCub(std::string cubId) = 0;
    /// The field update every named update goes through: dotted field paths to values.
    virtual platform::core::Task<> Update(std::string cubId, platform::cloud::Map cubData,
                                          bool awaitUpdate) = 0;
};

class CubData : public platform::core::Seam<CubData, CubDataService> {
public:
    static constexpr std::string_view SeamName = "CubData";
    static constexpr std::string_view Provides = "cloud access";

    /// Installs the access on the run's cloud (`platform::cloud::CloudHost::Current()`'s default app,
    /// looked up at every call, so an app restart is followed).
    static void UseCloud();

    static platform::core::Task<> Listen(std::string userId, CubListeners handlers);
    static void StopListener();
    static platform::core::Task<> CreateCubs(std::shared_ptr<CubList> cubs);
    static platform::core::Task<std::string> CreateCub(std::string name, std::string born, std::string head,
                                                       std::string body, std::int32_t hair, std::int32_t skin,
                                                       std::int32_t outfit);
    static platform::core::Task<> UpdateCub(std::string cubId, std::string name);
    static platform::core::Task<> UpdateCub(std::string cubId, std::string name, std::string born);
    static platform::core::Task<> UpdateCub(std::string cubId, std::string name, std::string head,
                                            std::string body, std::int32_t hair, std::int32_t skin,
                                            std::int32_t outfit);
    static platform::core::Task<> UpdateStarCount(std::string cubId, StarCounts starCounts, bool awaitUpdate);
    static platform::core::Task<> UpdateTreeCount(std::string cubId, std::int32_t treeCount);
    static platform::core::Task<> TouchCub(std::string cubId);
    static platform::core::Task<> UpdateHotspot(std::string cubId, Location location, Hotspot hotspot,
                                                HotspotData hotspotData);
    static platform::core::Task<> UpdateLocation(std::string cubId, Location location,
                                                 const LocationData& locationData);
    static platform::core::Task<> RemoveCub(std::string cubId);
    static platform::core::Task<> Update(std::string cubId, platform::cloud::Map cubData, bool awaitUpdate);
};

}  // namespace Ostrevan
