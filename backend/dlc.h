#pragma once
// `Dlc`: the content status of every location for the whole run. `Dlc.Init` (once per run, from the
// start-up sequence) initialises content delivery and then asks, one location at a time and in
// `Location` order, how much is left to download; `Dlc.StartupTask` completes when every location has
// its `LocationDlc`. Built-in locations (`LocationMeta::IsContentBuiltIn`) and coming-soon ones are Complete
// without asking. A size query that fails is logged and counts as Complete only when the location's
// content is wholly in the device cache, else as Ready, so content downloaded earlier still opens
// offline and content that is not there is offered for download.

#include <string>

#include "backend/location_dlc.h"
#include "platform/core/task.h"
#include "state/enums.h"

namespace Ostrevan {

class Dlc {
public:
    Dlc() = delete;

    /// Starts the start-up check and returns at once; later calls in the same run do nothing.
    static void Init();
    /// Completes when every location has its `LocationDlc`.
    static platform::core::Task<> StartupTask();
    /// The location's entry; before start-up has completed, logs an error first and then looks it up
    /// anyway, which throws a "KeyNotFoundException" error for a location without an entry yet.
    static LocationDlc& GetLocationDlc(Location location);
    /// Complete for built-in and coming-soon locations; otherwise Ready when content is left to
    /// download, else Complete.
    static platform::core::Task<DlcStatus> GetDlcStatusAsync(Location location);
    static bool IsDlc(Location location);
    /// Downloads every Ready location, one after the other, after 5 s.
    static void DownloadAll();

    /// The content label of a location: its name followed by "All".
    static std::string ContentLabel(Location location);

private:
    friend class LocationDlc;
    struct RunState;
    static RunState& Current();

    static platform::core::Task<> InitAsync();
    static platform::core::Task<> DownloadAllAsync();
    /// Whether the location still has content to download. A failed size query is logged under `caller`
    /// and answered by the device cache: content wholly present needs nothing, anything else does.
    static platform::core::Task<bool> IsDownloadNeededAsync(Location location, std::string caller);
};

}  // namespace Ostrevan
